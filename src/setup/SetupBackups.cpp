#include "SetupBackups.h"

#include "PlatformFiles.h"
#include "ProgramNames.h"
#include "SetupFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStampLength = 19; // YYYY-MM-DD_HH-MM-SS
// Where the stamp has its separators; every other place holds a digit.
constexpr const char* kStampShape = "dddd-dd-dd_dd-dd-dd";
constexpr int kMostInOneSecond = 999;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Paths are UTF-8 on every platform.
fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A setup name becomes one folder, seen like any other: never hidden, never "." or "..".
std::string FolderNameOf(const std::string& setupName) {
    if (setupName.empty() || setupName.front() == '.')
        return "_" + setupName;
    return setupName;
}

std::string StampOf(std::time_t when) {
    const std::tm local = LocalTime(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(PathOf(path), error));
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
    const std::string extension = kSetupExtension;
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
    std::error_code error;
    for (fs::directory_iterator entry(PathOf(m_folder), error), end; !error && entry != end;
         entry.increment(error)) {
        SetupBackup backup;
        // Only plain files: a link or a folder of that name is not ours to read or remove.
        if (!ParseName(Utf8Of(entry->path().filename()), backup) ||
            !fs::is_regular_file(entry->symlink_status()))
            continue;
        backup.path = Utf8Of(entry->path());
        backups.push_back(std::move(backup));
    }
    std::sort(backups.begin(), backups.end(), [](const SetupBackup& a, const SetupBackup& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.sequence > b.sequence;
    });
    return backups;
}

std::string CSetupBackups::Write(const std::vector<std::uint8_t>& bytes, std::time_t when,
                                 std::string& reason) const {
    std::error_code error;
    fs::create_directories(PathOf(m_folder), error);
    if (error) {
        reason = error.message();
        return {};
    }
    const std::string stamp = StampOf(when);
    std::string path = m_folder + "/" + stamp + kSetupExtension;
    for (int sequence = 2; Exists(path); ++sequence) {
        if (sequence > kMostInOneSecond) {
            reason = std::make_error_code(std::errc::file_exists).message();
            return {};
        }
        path = m_folder + "/" + stamp + "-" + std::to_string(sequence) + kSetupExtension;
    }
    if (!CSetupFile::Replace(path, bytes, reason))
        return {};
    RemoveOldest();
    return path;
}

void CSetupBackups::RemoveOldest() const {
    const std::vector<SetupBackup> backups = List();
    std::error_code ignored;
    for (std::size_t i = kBackupsKept; i < backups.size(); ++i)
        fs::remove(PathOf(backups[i].path), ignored);
}
