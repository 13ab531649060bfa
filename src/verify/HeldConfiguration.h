#pragma once

#include <string>
#include <vector>

#include "ConfigComparison.h"
#include "ConfigSettings.h"
#include "ControllerConfiguration.h"

// What the Zone Controller's answer to the configuration query says about the configuration
// it holds, for Send and Verify, Compare and Restore.

// The statuses whose answer carries the configuration the controller holds: ZC_OK, and the
// problems it found with it (mismatches with the splitters, invalid options).
bool CarriesConfiguration(int status);

// Never programmed: status 12, or status 2 with class 255 and no splitters (a blank
// controller that has not seen its splitters either).
bool IsNeverProgrammed(const ControllerConfiguration& configuration);

// A status of the configuration query in the installer's words, one sentence.
std::string ConfigStatusWords(int status);

// Where the held configuration differs from the expected one, and what of the answer could
// not be read (refused values, components no group record filled).
struct HeldComparison {
    std::vector<ConfigDifference> differences;
    std::vector<std::string> unreadable;

    bool Matches() const { return differences.empty() && unreadable.empty(); }
};

// activeZones: the zones background music is compared for, as the command listed them.
HeldComparison CompareWithHeld(const ConfigSettings& expected, int activeZones,
                               const ControllerConfiguration& held);

// "Group 93, zone 2: sent 5, held 6"; the two words name the two sides.
std::string DifferenceLine(const ConfigDifference& difference, const char* expectedWord,
                           const char* heldWord);
