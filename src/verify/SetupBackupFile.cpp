/*
 * Builds the bytes of a setup file from the configuration the controller held, words what such a
 * file cannot keep, and reads the settings of a setup file back. Both directions go through a
 * temporary CPxcconfigDoc and ConfigSettings. BackupWords takes its list from BackupGaps, and
 * BackupFileBytes fills those same gaps from the open setup.
 */
#include "SetupBackupFile.h"

#include "ConfigComparison.h"
#include "HeldConfiguration.h"
#include "ProtocolCodes.h"
#include "SetupFile.h"
#include "pxcconfigDoc.h"

std::vector<std::uint8_t> BackupFileBytes(const CPxcconfigDoc& open,
                                          const ControllerConfiguration& held) {
    CPxcconfigDoc backup;
    backup.m_bgMusic = open.m_bgMusic;
    backup.m_labels = open.m_labels;
    backup.m_settings = open.m_settings;
    backup.m_zoneGroups = open.m_zoneGroups;
    // Comes after the copies above, which would otherwise put the open setup's zone groups over
    // the held ones.
    ApplySettings(SettingsFromConfiguration(held, SettingsFromSetup(open)), backup);
    return backup.StampedFileBytes();
}

std::vector<std::string> BackupGaps(const ControllerConfiguration& held) {
    std::vector<std::string> gaps;
    // A refused group ID leaves its group's components unfilled: those are named below.
    for (int group = 0; group < kGroupCount; ++group) {
        for (int component = 0; component < kComponentCount; ++component) {
            // filled is flat, one group after the other: with five components, index 13 is the
            // third group's zone 4.
            if (!held.filled[group * kComponentCount + component])
                gaps.push_back("Group " + std::to_string(kFirstGroupId + group) + ", zone " +
                               std::to_string(component + 1) + " (left out of the answer)");
        }
    }
    // A refusal that is neither a music zone nor a named option adds no entry.
    for (const RefusedField& refusal : held.refused) {
        const std::string value = std::to_string(refusal.value);
        if (refusal.field == ConfigField::BackgroundMusicZone)
            gaps.push_back("Background music zone " + value + " (no such zone)");
        else if (const char* name = OptionFieldName(refusal.field))
            gaps.push_back(std::string(name) + " (held " + value + ")");
    }
    return gaps;
}

std::string BackupWords(const ControllerConfiguration& held) {
    std::string words = held.status == ZC_OK ? "" : ConfigStatusWords(held.status) + " ";
    const std::vector<std::string> gaps = BackupGaps(held);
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
    // Set only once the file has been read, so a failure leaves the caller's settings as they
    // were.
    settings = SettingsFromSetup(setup);
    return true;
}
