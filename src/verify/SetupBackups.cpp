/*
 * Stores backups of a controller's configuration as setup files, keeps a JSON record beside a
 * backup, and words what a backup could not keep. BackupFileBytes turns the held configuration
 * into file bytes, CSetupBackups::Write finds a free name for them in the controller's folder, and
 * the path it returns is what WriteBackupRecord and ReadBackupRecord take. There is no index: List
 * rebuilds the set from the folders, with ParseName deciding which file names count, and
 * RemoveOldest prunes by List's order. A name that cannot be a folder's is remembered in
 * m_refusal, which Write and List look at before they touch the disk. Failures come back as an
 * empty path, false or no value, not as exceptions from the directory calls.
 */
#include "SetupBackups.h"

#include "ConfigComparison.h"
#include "ControllerNames.h"
#include "FileNames.h"
#include "HeldConfiguration.h"
#include "IdentityJson.h"
#include "Latin1.h"
#include "PlatformFiles.h"
#include "ProgramNames.h"
#include "ProtocolCodes.h"
#include "SetupFile.h"
#include "UtcTime.h"
#include "pxcconfigDoc.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Has to stay the length of kStampShape: ParseName indexes the shape by this count.
constexpr std::size_t kStampLength = 19; // YYYY-MM-DD_HH-MM-SS
// Where the stamp has its separators; every other place holds a digit.
constexpr const char* kStampShape = "dddd-dd-dd_dd-dd-dd";
// Three digits at most, because ParseName takes no longer number; a backup numbered 1000 would be
// written but not listed or pruned.
constexpr int kMostInOneSecond = 999;
constexpr char kUtcMark = 'Z';

// Plain comparisons rather than std::isdigit, which is undefined for the negative char values that
// bytes of a UTF-8 name can have.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The prefix turns ".." into "_..", so such a setup name stays below the backups folder instead of
// naming its parent.
std::string FolderNameOf(const std::string& setupName) {
    if (setupName.empty() || setupName.front() == '.' || setupName.front() == '-')
        return "_" + setupName;
    return setupName;
}

std::string NoFolderReason(const char* whose, const std::string& name) {
    return std::string("the ") + whose + " name \"" + ShownName(name) +
           "\" cannot be a folder's name";
}

// Gives local time in the same layout as a file name's stamp, so DisplayTime can treat both alike.
std::string LocalStampOf(std::time_t when) {
    const std::tm local = LocalTime(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// The ticks count from an epoch the library chooses, so they serve for comparing files with each
// other and not as a date. A file whose time cannot be read gets 0 and stays in the list.
std::int64_t WrittenTicks(const fs::directory_entry& entry) {
    std::error_code error;
    const fs::file_time_type written = entry.last_write_time(error);
    return error ? 0 : static_cast<std::int64_t>(written.time_since_epoch().count());
}

// The records.
constexpr const char* kKind = "backup";
// Far more than 17 serial numbers and a setup's name take; a larger file is not a record.
constexpr std::uintmax_t kMostRecordBytes = 64u << 10;

// The results ParseBackupRecord can recognise. A new BackupResult has to be added here as well as
// in BackupResultWord, or records written with it cannot be read back.
constexpr BackupResult kResults[] = {BackupResult::NotKnown,  BackupResult::NotSent,
                                     BackupResult::Refused,   BackupResult::NotReadBack,
                                     BackupResult::Different, BackupResult::Verified};

// Null both for a missing member and for one of another type, so a caller needs one test before
// AsText.
const JsonValue* TextMember(const JsonValue& json, const char* name) {
    const JsonValue* member = json.Find(name);
    return member && member->GetType() == JsonValue::Type::String ? member : nullptr;
}

} // namespace

// For example, "2026-05-14_09-30-00" in UTC with sequence 2 shows as "2026-05-14 11:30:00 (2)"
// where local time is two hours ahead.
std::string SetupBackup::DisplayTime() const {
    // The fixed positions written below exist only in a stamp of full length.
    if (stamp.size() != kStampLength)
        return stamp;
    std::string text = utc ? LocalStampOf(MomentOfUtcStamp(stamp)) : stamp;
    // A name no clock wrote (year 0, month 13) is shown as it is.
    if (text.size() != kStampLength)
        text = stamp;
    // Positions 10, 13 and 16 are the underscore and the two dashes of the time; the dashes of the
    // date stay.
    text[10] = ' ';
    text[13] = ':';
    text[16] = ':';
    if (sequence > 1)
        text += " (" + std::to_string(sequence) + ")";
    return text;
}

// After a refusal m_folder stays the backups folder itself, so a non-empty m_refusal, not the
// path, tells that this setup has no folder.
CSetupBackups::CSetupBackups(const std::string& dataFolder, const std::string& setupName)
    : m_folder(dataFolder + "/backups") {
    const std::string name = FolderNameOf(setupName);
    if (IsPlainName(name))
        m_folder += "/" + name;
    else
        m_refusal = NoFolderReason("setup's", setupName);
}

// Write makes the same two checks before it calls this, so it never writes into the fallback
// folder.
std::string CSetupBackups::ControllerFolder(const std::string& controller) const {
    return m_refusal.empty() && IsPlainName(controller) ? m_folder + "/" + controller : m_folder;
}

// Takes a stamp, an optional "Z", an optional "-N" and the extension: "2026-05-14_09-30-00Z-2.pxc"
// gives utc true and sequence 2. The backup is changed only on success, and its path, controller
// and written time are left to the caller.
bool CSetupBackups::ParseName(const std::string& name, SetupBackup& backup) {
    const std::string extension = kSetupExtension;
    // The length test comes first: the subtraction is unsigned and would wrap for a shorter name,
    // and the loop below reads kStampLength characters.
    if (name.size() < kStampLength + extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    // Only the shape is tested, not the calendar, so a stamp with month 13 passes and DisplayTime
    // has to cope with it.
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const bool wanted = kStampShape[i] == 'd' ? IsDigit(name[i]) : name[i] == kStampShape[i];
        if (!wanted)
            return false;
    }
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
        // One to three digits are left after the dash, so stoi can neither throw nor overflow.
        sequence = std::stoi(tail.substr(1));
        // "-1" is refused because the first backup of a second carries no number; sequence 1 has
        // just one spelling.
        if (sequence < 2)
            return false;
    }
    backup.stamp = name.substr(0, kStampLength);
    backup.utc = utc;
    backup.sequence = sequence;
    return true;
}

// Appends to the list without sorting it. An empty controller stands for the setup's own folder,
// where backups may lie without a controller's folder.
void CSetupBackups::ListFolder(const std::string& controller,
                               std::vector<SetupBackup>& backups) const {
    // The controllers' folders are those listed there, whatever their names.
    const std::string folder = controller.empty() ? m_folder : m_folder + "/" + controller;
    std::error_code error;
    // A folder that is missing or cannot be opened sets the error and adds nothing. Stepping with
    // increment(error) keeps a failure midway from throwing; what was found until then stays.
    for (fs::directory_iterator entry(PathOfUtf8(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        SetupBackup backup;
        // Only plain files: a link or a folder of that name is not ours to read or remove.
        if (!ParseName(Utf8OfPath(entry->path().filename()), backup) ||
            !fs::is_regular_file(entry->symlink_status()))
            continue;
        backup.path = Utf8OfPath(entry->path());
        backup.controller = controller;
        backup.written = WrittenTicks(*entry);
        backups.push_back(std::move(backup));
    }
}

std::vector<SetupBackup> CSetupBackups::List() const {
    std::vector<SetupBackup> backups;
    if (!m_refusal.empty())
        return backups;
    // First the files straight in the setup's folder, then one level of controller folders below
    // it.
    ListFolder({}, backups);
    std::error_code error;
    for (fs::directory_iterator entry(PathOfUtf8(m_folder), error), end; !error && entry != end;
         entry.increment(error)) {
        // symlink_status does not follow links, so a link to a folder is not entered and its files
        // are neither listed nor pruned.
        if (fs::is_directory(entry->symlink_status()))
            ListFolder(Utf8OfPath(entry->path().filename()), backups);
    }
    // Within one tick of the clock the name decides: the later second, the higher sequence.
    std::sort(backups.begin(), backups.end(), [](const SetupBackup& a, const SetupBackup& b) {
        if (a.written != b.written)
            return a.written > b.written;
        // Stamps compare correctly as text because their fields have fixed widths and run from
        // year to second.
        if (a.stamp != b.stamp)
            return a.stamp > b.stamp;
        // With the same stamp and sequence, the UTC name goes before the local one.
        return a.sequence != b.sequence ? a.sequence > b.sequence : a.utc > b.utc;
    });
    return backups;
}

// These are folder names, so a setup called ".a" appears as "_.a". Without a backups folder the
// list is empty.
std::vector<std::string> CSetupBackups::SetupNames(const std::string& dataFolder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(PathOfUtf8(dataFolder + "/backups"), error), end;
         !error && entry != end; entry.increment(error)) {
        if (fs::is_directory(entry->symlink_status()))
            names.push_back(Utf8OfPath(entry->path().filename()));
    }
    // Directory iteration has no defined order, so the sort is what makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string CSetupBackups::Write(const std::vector<std::uint8_t>& bytes, std::time_t when,
                                 const std::string& controller, std::string& reason) const {
    // Both names are settled before anything is created, so a refused one leaves no folder behind.
    if (!m_refusal.empty() || !IsPlainName(controller)) {
        reason = m_refusal.empty() ? NoFolderReason("controller's", controller) : m_refusal;
        return {};
    }
    const std::string folder = ControllerFolder(controller);
    std::error_code error;
    fs::create_directories(PathOfUtf8(folder), error);
    if (error) {
        reason = error.message();
        return {};
    }
    const std::string stamp = folder + "/" + UtcStampOf(when) + kUtcMark;
    // The name is settled by WriteNew's answer, not by a look at the folder beforehand, which
    // another writer could outdate. If the plain name and "-2" are taken, the third try writes
    // "-3".
    for (int sequence = 1; sequence <= kMostInOneSecond; ++sequence) {
        const std::string path = stamp +
                                 (sequence > 1 ? "-" + std::to_string(sequence) : std::string()) +
                                 kSetupExtension;
        switch (CSetupFile::WriteNew(path, bytes, reason)) {
        case CSetupFile::NewFile::Written:
            // Pruning waits for a successful write: a failed backup costs no older one.
            RemoveOldest(controller, path);
            return path;
        case CSetupFile::NewFile::NameTaken:
            continue;
        case CSetupFile::NewFile::Failed:
            return {};
        }
    }
    // Reached only when all 999 names of that second are taken.
    reason = std::make_error_code(std::errc::file_exists).message();
    return {};
}

void CSetupBackups::RemoveOldest(const std::string& controller,
                                 const std::string& justWritten) const {
    // Compared by file name alone, since the controller is compared separately and List may spell
    // the folder part of the path differently.
    const fs::path written = PathOfUtf8(justWritten).filename();
    std::size_t kept = 1; // the one just written, wherever the clock puts it
    std::error_code ignored;
    // List runs from the newest to the oldest, so whatever is met once the count is full is older
    // than what was kept. With kBackupsKept at 50, the new backup and 49 others stay.
    for (const SetupBackup& backup : List()) {
        if (backup.controller != controller || PathOfUtf8(backup.path).filename() == written)
            continue;
        if (kept < kBackupsKept) {
            ++kept;
        } else {
            // A failed removal is ignored, as the new backup is already written; the file is
            // listed again at the next Write and tried again then.
            fs::remove(PathOfUtf8(backup.path), ignored);
            fs::remove(PathOfUtf8(backup.path + kBackupRecordExtension), ignored);
        }
    }
}

// These words are stored in the records and matched by ParseBackupRecord, so changing one makes
// existing records that hold it unreadable.
const char* BackupResultWord(BackupResult result) {
    switch (result) {
    case BackupResult::NotKnown:
        return "not known";
    case BackupResult::NotSent:
        return "not sent";
    case BackupResult::Refused:
        return "refused";
    case BackupResult::NotReadBack:
        return "not read back";
    case BackupResult::Different:
        return "different";
    case BackupResult::Verified:
        return "verified";
    }
    return "not known";
}

// Starts as NotKnown, which stays true if the run ends before a verdict is written. The
// controller's name is left empty for the caller to fill in.
BackupRecord NewBackupRecord(const ControllerIdentity& identity, const std::string& setup,
                             const std::string& program, std::time_t when) {
    return BackupRecord{identity, UtcTimeText(when), setup, program, BackupResult::NotKnown, {}};
}

std::string BackupRecordPath(const std::string& backupPath) {
    return backupPath + kBackupRecordExtension;
}

JsonValue BackupRecordJson(const BackupRecord& record) {
    JsonValue json = JsonValue::Object();
    json.Set("schema", JsonValue::Text(kJsonSchema));
    json.Set("kind", JsonValue::Text(kKind));
    json.Set("time", JsonValue::Text(record.time));
    json.Set("setup", JsonValue::Text(record.setup));
    json.Set("program", JsonValue::Text(record.program));
    json.Set("identity", IdentityJson(record.identity));
    // An unnamed controller is written as null rather than left out. A name is held as Latin-1 and
    // converted because JSON text is UTF-8.
    json.Set("controllerName", record.controllerName.empty()
                                   ? JsonValue()
                                   : JsonValue::Text(Latin1ToUtf8(record.controllerName)));
    json.Set("result", JsonValue::Text(BackupResultWord(record.result)));
    return json;
}

std::string BackupRecordText(const BackupRecord& record) {
    return WriteJson(BackupRecordJson(record));
}

// All or nothing: one missing or unacceptable member gives no record, never a partly filled one.
std::optional<BackupRecord> ParseBackupRecord(const std::string& text) {
    JsonValue json;
    JsonError error;
    if (!ParseJson(text, &json, &error) || json.GetType() != JsonValue::Type::Object)
        return std::nullopt;
    const JsonValue* schema = TextMember(json, "schema");
    const JsonValue* kind = TextMember(json, "kind");
    const JsonValue* time = TextMember(json, "time");
    const JsonValue* setup = TextMember(json, "setup");
    const JsonValue* program = TextMember(json, "program");
    const JsonValue* result = TextMember(json, "result");
    const JsonValue* identityJson = json.Find("identity");
    if (!schema || schema->AsText() != kJsonSchema || !kind || kind->AsText() != kKind || !time ||
        !setup || !program || !result || !identityJson)
        return std::nullopt;
    std::optional<ControllerIdentity> identity = IdentityFromJson(*identityJson);
    if (!identity)
        return std::nullopt;
    // NotKnown only holds the place until the result's word has been matched below.
    BackupRecord record{std::move(*identity), time->AsText(),         setup->AsText(),
                        program->AsText(),    BackupResult::NotKnown, {}};
    const auto found = std::find_if(std::begin(kResults), std::end(kResults), [&](auto known) {
        return result->AsText() == BackupResultWord(known);
    });
    // An unfamiliar word rejects the record instead of passing for "not known", which would be a
    // statement about the run.
    if (found == std::end(kResults))
        return std::nullopt;
    record.result = *found;
    // An added member: absent from older records, and null for a controller without a name.
    if (const JsonValue* name = json.Find("controllerName");
        name && name->GetType() != JsonValue::Type::Null) {
        // The name has to convert back to Latin-1 and pass the rules for controller names;
        // otherwise the whole record is rejected, not just the name.
        if (name->GetType() != JsonValue::Type::String ||
            !Utf8ToLatin1(name->AsText(), &record.controllerName) ||
            !ControllerNameProblem(record.controllerName).empty())
            return std::nullopt;
    }
    return record;
}

bool WriteBackupRecord(const std::string& backupPath, const BackupRecord& record,
                       std::string& reason) {
    const std::string text = BackupRecordText(record);
    return CSetupFile::ReplaceOwn(BackupRecordPath(backupPath),
                                  std::vector<std::uint8_t>(text.begin(), text.end()), reason);
}

// The reasons for a failure are dropped, so a caller cannot tell a missing record from a damaged
// one.
std::optional<BackupRecord> ReadBackupRecord(const std::string& backupPath) {
    const std::string path = BackupRecordPath(backupPath);
    std::error_code error;
    const std::uintmax_t size = fs::file_size(PathOfUtf8(path), error);
    // The size is tested before reading so that a huge file is not loaded into memory; exactly
    // 65536 bytes still passes.
    if (error || size > kMostRecordBytes)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!CSetupFile::Read(path, bytes, reason))
        return std::nullopt;
    return ParseBackupRecord(std::string(bytes.begin(), bytes.end()));
}

// Works on a new document, so the open setup is not changed by taking a backup.
std::vector<std::uint8_t> BackupFileBytes(const CPxcconfigDoc& open,
                                          const ControllerConfiguration& held) {
    CPxcconfigDoc backup;
    backup.m_bgMusic = open.m_bgMusic;
    backup.m_labels = open.m_labels;
    backup.m_settings = open.m_settings;
    backup.m_zoneGroups = open.m_zoneGroups;
    // Has to follow the copying above, which would otherwise overwrite the held values. The open
    // setup's settings go in as the fallback for fields the answer did not fill.
    ApplySettings(SettingsFromConfiguration(held, SettingsFromSetup(open)), backup);
    return backup.StampedFileBytes();
}

std::vector<std::string> BackupGaps(const ControllerConfiguration& held) {
    std::vector<std::string> gaps;
    // A refused group ID leaves its group's components unfilled: those are named below.
    for (int group = 0; group < kGroupCount; ++group) {
        for (int component = 0; component < kComponentCount; ++component) {
            // The flags lie group after group: the fifth component of the third group is at 2 *
            // kComponentCount + 4 and is named with ID kFirstGroupId + 2 and zone 5.
            if (!held.filled[group * kComponentCount + component])
                gaps.push_back("Group " + std::to_string(kFirstGroupId + group) + ", zone " +
                               std::to_string(component + 1) + " (left out of the answer)");
        }
    }
    for (const RefusedField& refusal : held.refused) {
        const std::string value = std::to_string(refusal.value);
        if (refusal.field == ConfigField::BackgroundMusicZone)
            gaps.push_back("Background music zone " + value + " (no such zone)");
        else if (const char* name = OptionFieldName(refusal.field))
            gaps.push_back(std::string(name) + " (held " + value + ")");
    }
    return gaps;
}

// With status ZC_OK and one gap the text is "Its configuration is backed up with the open setup's
// values in place of: Silence detection timeout (held 50)."; with another status its words come
// first.
std::string BackupWords(const ControllerConfiguration& held) {
    std::string words = held.status == ZC_OK ? "" : ConfigStatusWords(held.status) + " ";
    const std::vector<std::string> gaps = BackupGaps(held);
    // Silent only when there is neither a problem nor a gap; a problem alone still gets the
    // sentence that the backup is complete.
    if (gaps.empty())
        return held.status == ZC_OK ? "" : words + "Its configuration is backed up as it is.";
    words += "Its configuration is backed up with the open setup's values in place of: ";
    for (std::size_t i = 0; i < gaps.size(); ++i)
        words += (i == 0 ? "" : "; ") + gaps[i];
    return words + ".";
}

bool ReadSetupFileSettings(const std::string& path, ConfigSettings& settings, std::string& reason) {
    std::vector<std::uint8_t> bytes;
    if (!CSetupFile::Read(path, bytes, reason))
        return false;
    // An empty file reads as a setup with nothing set, which is no backup of anything.
    if (bytes.empty()) {
        reason = "it is empty";
        return false;
    }
    CPxcconfigDoc setup;
    if (!setup.ReadBytes(bytes, reason))
        return false;
    // Assigned last, so the caller's settings are unchanged whenever false is returned.
    settings = SettingsFromSetup(setup);
    return true;
}
