/*
 * Copies the configuration between the setup document and a plain ConfigSettings value, so that it
 * can be merged or compared apart from the document. SettingsFromSetup reads and ApplySettings
 * writes the same fields, and a field added to one must be added to the other to survive a round
 * trip.
 */
#include "ConfigSettings.h"

#include "pxcconfigDoc.h"

ConfigSettings SettingsFromSetup(const CPxcconfigDoc& setup) {
    ConfigSettings settings;
    settings.audioClass = setup.GetAudioClass();
    settings.splitters = setup.GetSplitterCount();
    settings.zonePaging = setup.GetZonePaging();
    settings.silenceTimeout = setup.GetSilenceTimeout();
    settings.maxPagingEnabled = setup.GetMaxPagingEnabled();
    settings.maxPagingDuration = setup.GetMaxPagingDuration();
    for (int group = 0; group < kGroupCount; ++group) {
        // Codes are flattened group by group; with five components, group 2, component 3 lands at
        // 2 * 5 + 3 = 13.
        const std::uint8_t* zones = setup.GetGroupZones(group);
        for (int component = 0; component < kComponentCount; ++component)
            settings.zoneCodes[group * kComponentCount + component] = zones[component];
    }
    for (int zone = 0; zone < kZoneCount; ++zone)
        settings.bgMusic[zone] = setup.GetBgMusicZone(zone);
    return settings;
}

// No range is checked here: a class of 255 received from a controller is handed to SetAudioClass
// as 255.
void ApplySettings(const ConfigSettings& settings, CPxcconfigDoc& setup) {
    setup.SetAudioClass(settings.audioClass);
    setup.SetSplitterCount(settings.splitters);
    for (int group = 0; group < kGroupCount; ++group) {
        for (int component = 0; component < kComponentCount; ++component)
            setup.SetZoneCode(group, component,
                              settings.zoneCodes[group * kComponentCount + component]);
    }
    for (int zone = 0; zone < kZoneCount; ++zone)
        setup.SetBgMusicZone(zone, settings.bgMusic[zone]);
    setup.SetZonePaging(settings.zonePaging);
    setup.SetSilenceTimeout(settings.silenceTimeout);
    setup.SetMaxPagingEnabled(settings.maxPagingEnabled);
    setup.SetMaxPagingDuration(settings.maxPagingDuration);
}

int ActiveZoneCount(const ConfigSettings& settings) {
    return ActiveZoneCount(settings.splitters, settings.audioClass);
}
