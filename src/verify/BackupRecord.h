#pragma once

#include "ControllerIdentity.h"
#include "Json.h"

#include <ctime>
#include <optional>
#include <string>

// What a backup is, beside the backup itself in "<backup>.json" (docs/pxcctl-json.md, kind
// "backup"): which controller it was read from, when, from which setup, by which program, and
// how the programming that followed it ended. The backup stays a normal setup file; its record
// is written when the backup is, and again once the programming has ended.
enum class BackupResult {
    NotKnown,    // the programming has not ended, or ended without the controller's verdict
    NotSent,     // nothing was sent after all (a check failed, the run was cancelled)
    Refused,     // the controller refused the configuration
    NotReadBack, // the controller accepted it; it was not read back
    Different,   // read back, the controller holds something else
    Verified,    // read back, the controller holds what was sent
};

// "not known", "not sent", "refused", "not read back", "different", "verified".
const char* BackupResultWord(BackupResult result);

struct BackupRecord {
    // The controller as known when the backup was taken; "unidentified" when it was not.
    ControllerIdentity identity;
    std::string time;    // when it was written, UTC: "2026-05-14T09:30:00Z"
    std::string setup;   // the setup's name
    std::string program; // the program that wrote it: "pxcconfig" or "pxcctl"
    BackupResult result = BackupResult::NotKnown;
};

// The record of a backup taken now.
BackupRecord NewBackupRecord(const ControllerIdentity& identity, const std::string& setup,
                             const std::string& program, std::time_t when);

// "<backup>.json".
std::string BackupRecordPath(const std::string& backupPath);

// Replaces the record beside the backup whole (a reader sees the old one or the new one), in
// pxcctl's JSON; false with the reason in the system's words.
bool WriteBackupRecord(const std::string& backupPath, const BackupRecord& record,
                       std::string& reason);

// The record beside the backup; none when there is none or it is not one (cut, too large,
// members of the wrong type): such a backup is of an unknown controller.
std::optional<BackupRecord> ReadBackupRecord(const std::string& backupPath);

// The record as a document of pxcctl's schema (kind "backup"), its text as written, and back;
// ParseBackupRecord takes outside input.
JsonValue BackupRecordJson(const BackupRecord& record);
std::string BackupRecordText(const BackupRecord& record);
std::optional<BackupRecord> ParseBackupRecord(const std::string& text);
