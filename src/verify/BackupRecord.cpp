/*
 * A backup's record is built in memory, turned into JSON and stored in a file beside the backup;
 * reading goes the same way back. The writer and the parser share the schema, the kind and the
 * table of result words, so a change to one of these must suit both directions. A record that is
 * oversized, malformed or incomplete yields no record instead of a partly filled one.
 */
#include "BackupRecord.h"

#include "IdentityJson.h"
#include "Json.h"
#include "ProgramNames.h"
#include "SetupFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

constexpr const char* kKind = "backup";
// Far more than 17 serial numbers and a setup's name take; a larger file is not a record.
constexpr std::uintmax_t kMostRecordBytes = 64u << 10;

// ParseBackupRecord finds a result by walking this list, so a new BackupResult has to be added
// here as well as in BackupResultWord; otherwise its records could be written but not read back.
constexpr BackupResult kResults[] = {BackupResult::NotKnown,  BackupResult::NotSent,
                                     BackupResult::Refused,   BackupResult::NotReadBack,
                                     BackupResult::Different, BackupResult::Verified};

// "2026-05-14T09:30:00Z", by the calendar alone (no zone, so the same on every system).
std::string UtcTimeText(std::time_t when) {
    using namespace std::chrono;
    const sys_seconds moment{seconds{when}};
    // Rounds down, not towards zero, so the time of day is never negative: one second before 1970
    // gives 1969-12-31 and 23:59:59. A value of 90061 is one day plus 3661 seconds and becomes
    // "1970-01-02T01:01:01Z".
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// A member that is absent and one that is not a string look the same to the caller: both give
// null. The pointer refers into json and is valid only as long as json is.
const JsonValue* TextMember(const JsonValue& json, const char* name) {
    const JsonValue* member = json.Find(name);
    return member && member->GetType() == JsonValue::Type::String ? member : nullptr;
}

// Going through u8string makes the path read the bytes as UTF-8 on every platform; a plain
// std::string would be taken in the system's code page on Windows.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

// These words are the stored form of the result, not just display text: changing one makes records
// already on disk unreadable, since the parser compares against the same words.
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
    // Reached only by a value outside the enumeration, which is then written as not known.
    return "not known";
}

BackupRecord NewBackupRecord(const ControllerIdentity& identity, const std::string& setup,
                             const std::string& program, std::time_t when) {
    // The result starts as NotKnown, so a record written before programming stays truthful if the
    // program stops before it can write the outcome.
    return BackupRecord{identity, UtcTimeText(when), setup, program, BackupResult::NotKnown};
}

// The extension is appended to the full name and replaces nothing, so backups that differ only in
// their own extension keep separate records.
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
    json.Set("result", JsonValue::Text(BackupResultWord(record.result)));
    return json;
}

std::string BackupRecordText(const BackupRecord& record) {
    return WriteJson(BackupRecordJson(record));
}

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
    // Each member is required, and the schema and kind must match exactly. The time is only
    // checked to be text; its format is not verified.
    if (!schema || schema->AsText() != kJsonSchema || !kind || kind->AsText() != kKind || !time ||
        !setup || !program || !result || !identityJson)
        return std::nullopt;
    std::optional<ControllerIdentity> identity = IdentityFromJson(*identityJson);
    if (!identity)
        return std::nullopt;
    // Moves the identity out, so the optional must not be used after this. The result is a
    // placeholder until its word has been looked up below.
    BackupRecord record{std::move(*identity), time->AsText(), setup->AsText(), program->AsText(),
                        BackupResult::NotKnown};
    const auto found = std::find_if(std::begin(kResults), std::end(kResults), [&](auto known) {
        return result->AsText() == BackupResultWord(known);
    });
    // An unknown word rejects the whole record; it is not read as NotKnown.
    if (found == std::end(kResults))
        return std::nullopt;
    record.result = *found;
    return record;
}

bool WriteBackupRecord(const std::string& backupPath, const BackupRecord& record,
                       std::string& reason) {
    const std::string text = BackupRecordText(record);
    return CSetupFile::Replace(BackupRecordPath(backupPath),
                               std::vector<std::uint8_t>(text.begin(), text.end()), reason);
}

std::optional<BackupRecord> ReadBackupRecord(const std::string& backupPath) {
    const std::string path = BackupRecordPath(backupPath);
    std::error_code error;
    // The size is asked first so that a huge file is not loaded into memory. A missing file sets
    // error and ends here too, and a file of exactly 65536 bytes is still accepted.
    const std::uintmax_t size = std::filesystem::file_size(PathOf(path), error);
    if (error || size > kMostRecordBytes)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!CSetupFile::Read(path, bytes, reason))
        return std::nullopt;
    return ParseBackupRecord(std::string(bytes.begin(), bytes.end()));
}
