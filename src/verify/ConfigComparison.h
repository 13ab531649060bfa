#pragma once

#include <string>
#include <vector>

#include "ConfigSettings.h"
#include "ControllerConfiguration.h"

// One field in which two configurations differ, in the installer's words.
struct ConfigDifference {
    std::string field;    // e.g. "Group 93, zone 2", "Background music, zone 5"
    std::string expected; // the value as the first configuration holds it
    std::string held;     // the value as the second one holds it

    bool operator==(const ConfigDifference&) const = default;
};

// The fields in which held differs from expected, compared as the configuration command
// carries them (each value's low 8 bits, background music on or off), in response order:
// class, splitters, the 45 zone codes, background music of the first activeZones zones
// (held to 0..68), paging, silence timeout, maximum paging in force and its duration.
std::vector<ConfigDifference> CompareConfigurations(const ConfigSettings& expected,
                                                    const ConfigSettings& held, int activeZones);

// "Silence detection timeout", ...: an option as the comparison and the backup name it; none for
// the fields that are not options.
const char* OptionFieldName(ConfigField field);
