#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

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
    CSetupBackups(const std::string& dataFolder, const std::string& setupName);

    const std::string& Folder() const { return m_folder; }
    // Where the backups of that controller (its fingerprint) go.
    std::string ControllerFolder(const std::string& controller) const {
        return m_folder + "/" + controller;
    }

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
};
