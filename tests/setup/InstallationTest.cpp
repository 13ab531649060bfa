/*
 * Checks the rules that tie splitters, audio class and zones together, the ranges of valid zone
 * and splitter codes, and the names given to class and paging codes.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Installation.h"

namespace {

TEST(Installation, ActiveZonesAreHeldToTheZonesThatCanExist) {
    const struct {
        int splitters;
        int audioClass;
        // The count is 2 * splitters * (class + 1): 17 splitters of class 1 give 68, and 18 give
        // 72, of which 68 can be active. Negative counts give no active zones. The product for
        // INT_MAX twice needs a long long and just fits.
        long long zones;
        int active;
    } cases[] = {
        {1, 0, 2, 2},
        {1, 1, 4, 4},
        {3, 0, 6, 6},
        {17, 0, 34, 34},
        {17, 1, 68, 68},
        {18, 1, 72, 68},
        {0, 1, 0, 0},
        {2, -1, 0, 0},   // no class chosen
        {-3, 1, -12, 0}, // a file may hold anything
        {INT_MAX, INT_MAX, 2LL * INT_MAX * (INT_MAX + 1LL), 68},
        {INT_MIN, 0, 2LL * INT_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InstallationZones(c.splitters, c.audioClass), c.zones)
            << c.splitters << " " << c.audioClass;
        EXPECT_EQ(ActiveZoneCount(c.splitters, c.audioClass), c.active)
            << c.splitters << " " << c.audioClass;
    }
}

TEST(Installation, ZoneAndSplitterCodes) {
    for (int code = -1; code <= 256; ++code) {
        // 69 and 70 lie between the two ranges and are invalid.
        const bool expected = (code >= 0 && code <= 68) || (code >= 71 && code <= 87);
        EXPECT_EQ(IsZoneOrSplitterCode(code), expected) << code;
    }
}

TEST(Installation, ClassAndPagingNames) {
    const struct {
        // The function pointer lets one table drive both name functions. Code 256 would become 0
        // if it were cut to a byte, so it must stay unknown.
        std::string (*name)(unsigned);
        unsigned code;
        const char* text;
    } cases[] = {
        {ClassModeName, CLASS_A, "CLASS_A"},
        {ClassModeName, CLASS_B, "CLASS_B"},
        {ClassModeName, 2, "Unknown class mode code."},
        {ClassModeName, 256, "Unknown class mode code."},
        {PagingModeName, PAGING_ENABLED, "ENABLED"},
        {PagingModeName, PAGING_DISABLED, "DISABLED"},
        {PagingModeName, 2, "Unknown zone paging mode."},
        {PagingModeName, 256, "Unknown zone paging mode."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name(c.code), c.text) << c.code;
}

} // namespace
