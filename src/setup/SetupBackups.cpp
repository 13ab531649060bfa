/*
 * Stores timestamped copies of a setup file, lists them and deletes the surplus. Write builds a
 * name from the UTC time, tries numbered variants until one is free and then has RemoveOldest thin
 * out that controller's files. List reads the folders back, with ParseName deciding which files
 * count, and DisplayTime turns a stamp into local time. The object holds just the folder path, so
 * each call sees the disk as it is; the link between writing and listing is the file name, and the
 * two must agree on its form.
 */
#include "SetupBackups.h"

#include "PlatformFiles.h"
#include "ProgramNames.h"
#include "SetupFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStampLength = 19; // YYYY-MM-DD_HH-MM-SS
// Where the stamp has its separators; every other place holds a digit.
constexpr const char* kStampShape = "dddd-dd-dd_dd-dd-dd";
// Bound to ParseName, which takes at most three digits after the "-". A file numbered 1000 would
// be neither listed nor ever removed.
constexpr int kMostInOneSecond = 999;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Paths are UTF-8 on every platform.
fs::path PathOf(const std::string& utf8) {
    // The u8string says that the bytes are UTF-8; from a plain std::string, Windows would read
    // them in the system's code page.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A setup name becomes one folder, seen like any other: never hidden, never "." or "..".
std::string FolderNameOf(const std::string& setupName) {
    // "" becomes "_" and ".." becomes "_..", so the path cannot climb out of the backups folder by
    // such a name.
    if (setupName.empty() || setupName.front() == '.')
        return "_" + setupName;
    return setupName;
}

constexpr char kUtcMark = 'Z';

// The UTC stamp of a moment, by the calendar alone (no zone, so the same on every system).
std::string UtcStampOf(std::time_t when) {
    using namespace std::chrono;
    const sys_seconds moment{seconds{when}};
    // Rounds down, also before 1970: one second before the epoch belongs to 1969-12-31, and the
    // time of day stays positive at 23:59:59.
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u_%02d-%02d-%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// Throws where no number stands, so the stamp must have the shape ParseName checks. In
// "2024-03-05_14-07-09", place 11 with 2 digits gives 14.
int NumberAt(const std::string& text, std::size_t at, std::size_t digits) {
    return std::stoi(text.substr(at, digits));
}

// The moment a UTC stamp names.
std::time_t MomentOfUtcStamp(const std::string& stamp) {
    using namespace std::chrono;
    const year_month_day date{year{NumberAt(stamp, 0, 4)},
                              month{static_cast<unsigned>(NumberAt(stamp, 5, 2))},
                              day{static_cast<unsigned>(NumberAt(stamp, 8, 2))}};
    const sys_seconds moment = sys_days{date} + hours{NumberAt(stamp, 11, 2)} +
                               minutes{NumberAt(stamp, 14, 2)} + seconds{NumberAt(stamp, 17, 2)};
    return static_cast<std::time_t>(moment.time_since_epoch().count());
}

std::string LocalStampOf(std::time_t when) {
    const std::tm local = LocalTime(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// An unreadable time gives 0 instead of an exception, so the listing goes on. The ticks serve only
// to compare files with each other, as the clock's epoch differs between systems.
std::int64_t WrittenTicks(const fs::directory_entry& entry) {
    std::error_code error;
    const fs::file_time_type written = entry.last_write_time(error);
    return error ? 0 : static_cast<std::int64_t>(written.time_since_epoch().count());
}

} // namespace

std::string SetupBackup::DisplayTime() const {
    // The places set below exist only in a stamp of full length.
    if (stamp.size() != kStampLength)
        return stamp;
    std::string text = utc ? LocalStampOf(MomentOfUtcStamp(stamp)) : stamp;
    // A name no clock wrote (year 0, month 13) is shown as it is.
    if (text.size() != kStampLength)
        text = stamp;
    // A local stamp "2024-03-05_14-07-09" with sequence 2 comes out as "2024-03-05 14:07:09 (2)".
    text[10] = ' ';
    text[13] = ':';
    text[16] = ':';
    if (sequence > 1)
        text += " (" + std::to_string(sequence) + ")";
    return text;
}

CSetupBackups::CSetupBackups(const std::string& dataFolder, const std::string& setupName)
    : m_folder(dataFolder + "/backups/" + FolderNameOf(setupName)) {}

// Works from both ends inwards: the extension, the stamp, then what is left between them. The
// backup is filled in only when the whole name fits; path, controller and written are left to
// ListFolder.
bool CSetupBackups::ParseName(const std::string& name, SetupBackup& backup) {
    const std::string extension = kSetupExtension;
    // The length is tested first, so the subtraction cannot wrap and the places read below exist.
    if (name.size() < kStampLength + extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const bool wanted = kStampShape[i] == 'd' ? IsDigit(name[i]) : name[i] == kStampShape[i];
        if (!wanted)
            return false;
    }
    // For a stamp followed by "Z-12" and the extension, the tail is "Z-12": the "Z" sets utc, and
    // "-12" gives sequence 12.
    std::string tail = name.substr(kStampLength, name.size() - kStampLength - extension.size());
    const bool utc = !tail.empty() && tail.front() == kUtcMark;
    if (utc)
        tail.erase(0, 1);
    int sequence = 1;
    if (!tail.empty()) {
        // "-N": N from 2, written without leading zeros.
        if (tail.size() < 2 || tail.size() > 4 || tail[0] != '-' || tail[1] == '0' ||
            !std::all_of(tail.begin() + 1, tail.end(), IsDigit))
            return false;
        // Three digits at most, so stoi cannot overflow. "-1" is refused below, as the first
        // backup of a second carries no number.
        sequence = std::stoi(tail.substr(1));
        if (sequence < 2)
            return false;
    }
    backup.stamp = name.substr(0, kStampLength);
    backup.utc = utc;
    backup.sequence = sequence;
    return true;
}

void CSetupBackups::ListFolder(const std::string& controller,
                               std::vector<SetupBackup>& backups) const {
    const std::string folder = controller.empty() ? m_folder : ControllerFolder(controller);
    std::error_code error;
    // With the error code a missing folder ends the loop instead of throwing: a setup without
    // backups lists none.
    for (fs::directory_iterator entry(PathOf(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        SetupBackup backup;
        // Only plain files: a link or a folder of that name is not ours to read or remove.
        if (!ParseName(Utf8Of(entry->path().filename()), backup) ||
            !fs::is_regular_file(entry->symlink_status()))
            continue;
        backup.path = Utf8Of(entry->path());
        backup.controller = controller;
        backup.written = WrittenTicks(*entry);
        backups.push_back(std::move(backup));
    }
}

std::vector<SetupBackup> CSetupBackups::List() const {
    std::vector<SetupBackup> backups;
    ListFolder({}, backups);
    std::error_code error;
    for (fs::directory_iterator entry(PathOf(m_folder), error), end; !error && entry != end;
         entry.increment(error)) {
        // One level down, each folder is a controller's. The entry's own status is asked, so a
        // link to a folder is not followed.
        if (fs::is_directory(entry->symlink_status()))
            ListFolder(Utf8Of(entry->path().filename()), backups);
    }
    // Within one tick of the clock the name decides: the later second, the higher sequence.
    std::sort(backups.begin(), backups.end(), [](const SetupBackup& a, const SetupBackup& b) {
        if (a.written != b.written)
            return a.written > b.written;
        if (a.stamp != b.stamp)
            return a.stamp > b.stamp;
        // Compared as numbers, since as text "10" would come before "9". The stamps above can be
        // compared as text because their fields have fixed widths.
        return a.sequence != b.sequence ? a.sequence > b.sequence : a.utc > b.utc;
    });
    return backups;
}

// These are folder names, so a setup ".site" appears as "_.site". Without a backups folder the
// list is empty.
std::vector<std::string> CSetupBackups::SetupNames(const std::string& dataFolder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(PathOf(dataFolder + "/backups"), error), end;
         !error && entry != end; entry.increment(error)) {
        if (fs::is_directory(entry->symlink_status()))
            names.push_back(Utf8Of(entry->path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string CSetupBackups::Write(const std::vector<std::uint8_t>& bytes, std::time_t when,
                                 const std::string& controller, std::string& reason) const {
    const std::string folder = ControllerFolder(controller);
    std::error_code error;
    // A folder that is already there is no error, so only the error code is looked at, not the
    // result.
    fs::create_directories(PathOf(folder), error);
    if (error) {
        reason = error.message();
        return {};
    }
    const std::string stamp = folder + "/" + UtcStampOf(when) + kUtcMark;
    // The attempt to write tells whether a name is taken. The third backup of one second finds the
    // plain name and "-2" taken and gets "-3"; a failure of another kind ends the search.
    for (int sequence = 1; sequence <= kMostInOneSecond; ++sequence) {
        const std::string path = stamp +
                                 (sequence > 1 ? "-" + std::to_string(sequence) : std::string()) +
                                 kSetupExtension;
        switch (CSetupFile::WriteNew(path, bytes, reason)) {
        case CSetupFile::NewFile::Written:
            // Older backups go only after the new one is written, so a failed write costs none.
            RemoveOldest(controller, path);
            return path;
        case CSetupFile::NewFile::NameTaken:
            continue;
        case CSetupFile::NewFile::Failed:
            return {};
        }
    }
    reason = std::make_error_code(std::errc::file_exists).message();
    return {};
}

void CSetupBackups::RemoveOldest(const std::string& controller,
                                 const std::string& justWritten) const {
    const fs::path written = PathOf(justWritten).filename();
    std::size_t kept = 1; // the one just written, wherever the clock puts it
    std::error_code ignored;
    // List gives the newest first, so the first ones met fill the places left and the rest are
    // removed.
    for (const SetupBackup& backup : List()) {
        // File names are compared, not paths, because the two paths can differ in their
        // separators. Within one controller's folder a name is unique.
        if (backup.controller != controller || PathOf(backup.path).filename() == written)
            continue;
        if (kept < kBackupsKept) {
            ++kept;
        } else {
            // A file that cannot be removed is passed over; it is listed again at the next write
            // and tried again.
            fs::remove(PathOf(backup.path), ignored);
            fs::remove(PathOf(backup.path + kBackupRecordExtension), ignored);
        }
    }
}
