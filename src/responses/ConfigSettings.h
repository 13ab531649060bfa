#pragma once

#include <array>

#include "Installation.h"

class CPxcconfigDoc;

// The whole configuration as the Zone Controller takes it in the configuration command.
// audioClass and zonePaging are list positions (-1 when none is selected); each value travels
// as its low 8 bits.
struct ConfigSettings {
    int audioClass = 0; // 0 CLASS_A, 1 CLASS_B
    int splitters = 0;
    int zonePaging = 0; // 0 ENABLED, 1 DISABLED
    int silenceTimeout = 0;
    int maxPagingEnabled = 0;
    int maxPagingDuration = 0;
    ZoneCodeGrid zoneCodes{};              // group-major, 5 * group + component
    std::array<int, kZoneCount> bgMusic{}; // element i: zone i + 1, nonzero for music

    bool operator==(const ConfigSettings&) const = default;
};

// The configuration a send puts in its command, and the active zone count of the class and
// splitters in that command, up to which background music is listed.
struct OutgoingConfiguration {
    ConfigSettings settings;
    int activeZones = 0;
};

// The setup's configuration, for callers that have no form (the form sends its own class,
// splitters, paging and zone codes).
ConfigSettings SettingsFromSetup(const CPxcconfigDoc& setup);

// Writes every setting into the setup (each setter marks it modified); labels, trace flags and
// the version stamp are left alone, and no view is updated.
void ApplySettings(const ConfigSettings& settings, CPxcconfigDoc& setup);

// The setup's active zone count for these settings, 0..68.
int ActiveZoneCount(const ConfigSettings& settings);
