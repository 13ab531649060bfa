#include "SetupBackups.h"

#include "SetupFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kExtension = ".pxc";
constexpr std::size_t kStampLength = 19; // YYYY-MM-DD_HH-MM-SS
// Where the stamp has its separators; every other place holds a digit.
constexpr const char* kStampShape = "dddd-dd-dd_dd-dd-dd";
constexpr int kMostInOneSecond = 999;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A setup name becomes one folder, seen like any other: never hidden, never "." or "..".
std::string FolderNameOf(const std::string& setupName) {
    if (setupName.empty() || setupName.front() == '.')
        return "_" + setupName;
    return setupName;
}

// Makes every missing folder of path, as mkdir -p does.
bool MakeFolders(const std::string& path, std::string& reason) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            reason = std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos)
            return true;
    }
}

std::string StampOf(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

std::string SetupBackup::DisplayTime() const {
    std::string text = stamp;
    if (text.size() != kStampLength)
        return text;
    text[10] = ' ';
    text[13] = ':';
    text[16] = ':';
    if (sequence > 1)
        text += " (" + std::to_string(sequence) + ")";
    return text;
}

CSetupBackups::CSetupBackups(const std::string& dataFolder, const std::string& setupName)
    : m_folder(dataFolder + "/backups/" + FolderNameOf(setupName)) {}

bool CSetupBackups::ParseName(const std::string& name, SetupBackup& backup) {
    const std::string extension = kExtension;
    if (name.size() < kStampLength + extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const bool wanted = kStampShape[i] == 'd' ? IsDigit(name[i]) : name[i] == kStampShape[i];
        if (!wanted)
            return false;
    }
    const std::string tail =
        name.substr(kStampLength, name.size() - kStampLength - extension.size());
    int sequence = 1;
    if (!tail.empty()) {
        // "-N": N from 2, written without leading zeros.
        if (tail.size() < 2 || tail.size() > 4 || tail[0] != '-' || tail[1] == '0' ||
            !std::all_of(tail.begin() + 1, tail.end(), IsDigit))
            return false;
        sequence = std::stoi(tail.substr(1));
        if (sequence < 2)
            return false;
    }
    backup.stamp = name.substr(0, kStampLength);
    backup.sequence = sequence;
    return true;
}

std::vector<SetupBackup> CSetupBackups::List() const {
    std::vector<SetupBackup> backups;
    DIR* dir = ::opendir(m_folder.c_str());
    if (!dir)
        return backups;
    while (const dirent* entry = ::readdir(dir)) {
        SetupBackup backup;
        if (!ParseName(entry->d_name, backup))
            continue;
        backup.path = m_folder + "/" + entry->d_name;
        // Only plain files: a link or a folder of that name is not ours to read or remove.
        struct stat info {};
        if (::lstat(backup.path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            backups.push_back(std::move(backup));
    }
    ::closedir(dir);
    std::sort(backups.begin(), backups.end(), [](const SetupBackup& a, const SetupBackup& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.sequence > b.sequence;
    });
    return backups;
}

std::string CSetupBackups::Write(const std::vector<std::uint8_t>& bytes, std::time_t when,
                                 std::string& reason) const {
    if (!MakeFolders(m_folder, reason))
        return {};
    const std::string stamp = StampOf(when);
    std::string path = m_folder + "/" + stamp + kExtension;
    for (int sequence = 2; Exists(path); ++sequence) {
        if (sequence > kMostInOneSecond) {
            reason = std::strerror(EEXIST);
            return {};
        }
        path = m_folder + "/" + stamp + "-" + std::to_string(sequence) + kExtension;
    }
    if (!CSetupFile::Replace(path, bytes, reason))
        return {};
    RemoveOldest();
    return path;
}

void CSetupBackups::RemoveOldest() const {
    const std::vector<SetupBackup> backups = List();
    for (std::size_t i = kBackupsKept; i < backups.size(); ++i)
        ::unlink(backups[i].path.c_str());
}
