#include "SetupBackupFile.h"

#include "SetupFile.h"
#include "pxcconfigDoc.h"

std::vector<std::uint8_t> BackupFileBytes(const CPxcconfigDoc& open,
                                          const ControllerConfiguration& held) {
    CPxcconfigDoc backup;
    backup.m_bgMusic = open.m_bgMusic;
    backup.m_labels = open.m_labels;
    backup.m_settings = open.m_settings;
    backup.m_zoneGroups = open.m_zoneGroups;
    ApplySettings(SettingsFromConfiguration(held, SettingsFromSetup(open)), backup);
    return backup.StampedFileBytes();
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
    settings = SettingsFromSetup(setup);
    return true;
}
