#include "SetupBackupFile.h"

#include "SetupArchive.h"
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
    CPxcconfigDoc setup;
    CSetupArchive archive(bytes.data(), bytes.size());
    if (!setup.Serialize(archive)) {
        reason = archive.FailureText();
        return false;
    }
    settings = SettingsFromSetup(setup);
    return true;
}
