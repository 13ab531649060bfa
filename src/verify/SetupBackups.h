#pragma once

#include "ConfigSettings.h"
#include "ControllerConfiguration.h"
#include "ControllerIdentity.h"
#include "Json.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

class CPxcconfigDoc;

// The backups a programming run takes before it sends: where they go (the folder layout), the
// record beside each, and what a backup holds. The window and pxcctl both write and read them
// here only.

// ---- Where backups go
// Restore points of a setup, one normal setup file each, in a folder of the controller they
// were read from (its fingerprint), so that one setup sent to several controllers keeps their
// backups apart:
//     <data folder>/backups/<setup name>/<controller>/<YYYY-MM-DD_HH-MM-SS>Z.pxc
// named by the UTC time of writing, so that names sort whatever the clock's zone or summer
// time. A second backup within the same second gets "-2", "-3", ... before the extension.
// Names without the "Z" (local time), and backups straight in the setup's folder, are of
// earlier versions. Only the newest kBackupsKept of a setup and controller are kept, newest by
// the order they were written in. A backup's record (its name + kBackupRecordExtension) goes
// with it.
inline constexpr std::size_t kBackupsKept = 50;

struct SetupBackup {
    std::string path;         // the file
    std::string controller;   // the controller's folder, "" for one straight in the setup's
    std::string stamp;        // "YYYY-MM-DD_HH-MM-SS"
    bool utc = false;         // the stamp is UTC ("Z" after it), else local time
    int sequence = 1;         // 1, or the number after the stamp
    std::int64_t written = 0; // the file's modification time, in the file system's ticks

    // The local time "YYYY-MM-DD HH:MM:SS", with " (N)" for a later one of the same second.
    std::string DisplayTime() const;
};

class CSetupBackups {
public:
    // A setup's name becomes its folder's name seen like any other: "_" goes before an empty
    // one and one starting with '.' or '-'. A name that still cannot be a folder's (see
    // IsPlainName: a separator, a control character) gets no folder: such backups list nothing
    // and write nothing, so that no name from a record places a file outside the backups.
    CSetupBackups(const std::string& dataFolder, const std::string& setupName);

    // The setup's folder; the backups folder itself for a name that cannot have one.
    const std::string& Folder() const { return m_folder; }
    // Where the backups of that controller (its fingerprint) go; Folder() again for a setup or
    // controller whose name cannot be a folder's.
    std::string ControllerFolder(const std::string& controller) const;

    // Writes the setup file's bytes as the backup of `when` into the controller's folder
    // (creating the folders) under a name no other writer has taken, then keeps that
    // controller's newest kBackupsKept, the one just written always among them. The path
    // written, or empty with the reason in the system's words.
    std::string Write(const std::vector<std::uint8_t>& bytes, std::time_t when,
                      const std::string& controller, std::string& reason) const;

    // The backups there are, every controller's, the last written first (by modification
    // time, then by name); files of other names are not backups.
    std::vector<SetupBackup> List() const;

    // The stamp and sequence of a backup's file name; false for any other name.
    static bool ParseName(const std::string& name, SetupBackup& backup);

    // The setups that have a backups folder, by their folder's name, sorted.
    static std::vector<std::string> SetupNames(const std::string& dataFolder);

private:
    void ListFolder(const std::string& controller, std::vector<SetupBackup>& backups) const;
    void RemoveOldest(const std::string& controller, const std::string& justWritten) const;

    std::string m_folder;
    std::string m_refusal; // why the setup has no folder; empty when it has
};

// ---- The record beside a backup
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
    // The name the controller had then (8-bit text, see ControllerNames.h); "" for none.
    // Records of earlier versions have none.
    std::string controllerName;
};

// The record of a backup taken now.
BackupRecord NewBackupRecord(const ControllerIdentity& identity, const std::string& setup,
                             const std::string& program, std::time_t when);

// "<backup>.json".
std::string BackupRecordPath(const std::string& backupPath);

// Replaces the record beside the backup whole (a reader sees the old one or the new one), in
// pxcctl's JSON, never through a link planted at its name; false with the reason in the
// system's words.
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

// ---- What a backup holds
// The contents of a backup: a normal setup file holding the configuration the controller
// held, with the labels (and the rest the controller does not keep) of the open setup.
// Values the controller's answer left out or refused are the open setup's (BackupGaps).
std::vector<std::uint8_t> BackupFileBytes(const CPxcconfigDoc& open,
                                          const ControllerConfiguration& held);

// What of the held configuration a backup cannot keep, one entry a field in response order:
// "Silence detection timeout (held 50)", "Group 99, zone 5 (left out of the answer)",
// "Background music zone 70 (no such zone)". Empty when the backup is the configuration held.
std::vector<std::string> BackupGaps(const ControllerConfiguration& held);

// What is said of a backup about to be made: the status's words when the controller found a
// problem, and whether the backup holds the configuration as it is or which fields it holds
// the open setup's values for. Empty for a clean answer kept whole.
std::string BackupWords(const ControllerConfiguration& held);

// The configuration a setup file holds (a backup to restore); false with the reason when
// the file cannot be read.
bool ReadSetupFileSettings(const std::string& path, ConfigSettings& settings, std::string& reason);
