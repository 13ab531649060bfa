/*
 * Compares a preset configuration with changed copies of it and checks the list of differences:
 * the name of each field and both values in words. Each case changes a fresh copy through a small
 * function, and the untouched preset is the first side of the comparison. The cases also fix what
 * must not count as a difference, such as music in a zone beyond the active ones.
 */
#include <gtest/gtest.h>

#include "ConfigComparison.h"

namespace {

ConfigSettings Preset() {
    ConfigSettings settings{1, 2, 0, 10, 1, 5};
    // Codes run 0 to 4 in each group of five, so a code equals its place in the group. Index 2 * 5
    // + 1 = 11 holds 1 and is reported as group 93, zone 2.
    for (int i = 0; i < kZoneCodeCount; ++i)
        settings.zoneCodes[i] = i % 5;
    settings.bgMusic[4] = 1;
    return settings;
}

TEST(ConfigComparison, EachDifferingFieldIsNamedWithBothValues) {
    const struct {
        const char* name;
        // A plain function pointer is enough, as none of the lambdas captures anything.
        void (*change)(ConfigSettings&);
        // Limits the music zones compared: with 8, a change at index 8, which is zone 9, gives no
        // difference.
        int activeZones;
        // Values are compared and shown by their low 8 bits. 258 is 256 + 2 and so equals the
        // preset's 2, while -1 is shown as 255.
        std::vector<ConfigDifference> differences;
    } cases[] = {
        {"nothing", [](ConfigSettings&) {}, 8, {}},
        {"class",
         [](ConfigSettings& s) { s.audioClass = 0; },
         8,
         {{"Audio class of wiring", "CLASS_B", "CLASS_A"}}},
        {"unknown class",
         [](ConfigSettings& s) { s.audioClass = 7; },
         8,
         {{"Audio class of wiring", "CLASS_B", "7"}}},
        {"splitters",
         [](ConfigSettings& s) { s.splitters = 17; },
         8,
         {{"Number of splitters", "2", "17"}}},
        {"zone code",
         [](ConfigSettings& s) { s.zoneCodes[2 * 5 + 1] = 71; },
         8,
         {{"Group 93, zone 2", "1", "71"}}},
        {"music on",
         [](ConfigSettings& s) { s.bgMusic[0] = 1; },
         8,
         {{"Background music, zone 1", "off", "on"}}},
        {"music off",
         [](ConfigSettings& s) { s.bgMusic[4] = 0; },
         8,
         {{"Background music, zone 5", "on", "off"}}},
        {"music of a zone the installation lacks",
         [](ConfigSettings& s) { s.bgMusic[8] = 1; },
         8,
         {}},
        {"any nonzero flag is on", [](ConfigSettings& s) { s.bgMusic[4] = 7; }, 8, {}},
        {"paging",
         [](ConfigSettings& s) { s.zonePaging = 1; },
         8,
         {{"Zone paging", "ENABLED", "DISABLED"}}},
        {"no paging selected",
         [](ConfigSettings& s) { s.zonePaging = -1; },
         8,
         {{"Zone paging", "ENABLED", "255"}}},
        {"timeout",
         [](ConfigSettings& s) { s.silenceTimeout = 3; },
         8,
         {{"Silence detection timeout", "10 seconds", "3 seconds"}}},
        {"in force",
         [](ConfigSettings& s) { s.maxPagingEnabled = 0; },
         8,
         {{"Maximum paging duration in force", "yes", "no"}}},
        {"duration",
         [](ConfigSettings& s) { s.maxPagingDuration = 1; },
         8,
         {{"Maximum paging duration", "5 minutes", "1 minute"}}},
        {"the low 8 bits are what travels", [](ConfigSettings& s) { s.splitters = 258; }, 8, {}},
        {"in response order",
         [](ConfigSettings& s) {
             // Changed in the reverse of the expected order, so the list cannot be right merely by
             // following the changes. 200 active zones bring index 67, zone 68, into the
             // comparison.
             s.maxPagingDuration = 60;
             s.bgMusic[67] = 1;
             s.zoneCodes[44] = 9;
             s.audioClass = 0;
         },
         200,
         {{"Audio class of wiring", "CLASS_B", "CLASS_A"},
          {"Group 99, zone 5", "4", "9"},
          {"Background music, zone 68", "off", "on"},
          {"Maximum paging duration", "5 minutes", "60 minutes"}}},
    };
    for (const auto& c : cases) {
        ConfigSettings held = Preset();
        c.change(held);
        EXPECT_EQ(CompareConfigurations(Preset(), held, c.activeZones), c.differences) << c.name;
    }
}

} // namespace
