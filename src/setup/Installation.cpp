/*
 * Pure arithmetic between splitter counts, audio classes, zones and the controller's codes, and
 * the printed names of class and paging codes.
 */
#include "Installation.h"

#include <algorithm>
#include <iterator>

long long InstallationZones(int splitters, int audioClass) {
    // Wide arithmetic: the product of any two ints fits.
    return 2LL * splitters * (static_cast<long long>(audioClass) + 1);
}

// 17 splitters of class 1 give 2 x 17 x 2 = 68; 20 would give 80 and are held to 68, and a
// negative product becomes 0.
int ActiveZoneCount(int splitters, int audioClass) {
    return static_cast<int>(
        std::clamp<long long>(InstallationZones(splitters, audioClass), 0, kZoneCount));
}

bool IsZoneOrSplitterCode(int code) {
    return (code >= 0 && code <= kZoneCount) ||
           (code >= kFirstSplitterCode && code <= kLastSplitterCode);
}

int ZonesPerSplitter(int audioClass) {
    switch (audioClass) {
    case 0:
        return 2;
    case 1:
        return 4;
    default:
        return 0;
    }
}

int SplitterOfCode(int code) {
    return code >= kFirstSplitterCode && code <= kLastSplitterCode ? code - kSplitterCodeBase : 0;
}

// With 4 zones per splitter, zone 4 gives 3 / 4 + 1 = 1 and zone 5 gives 4 / 4 + 1 = 2. The zone
// has no upper check here.
int SplitterOfZone(int zone, int zonesPerSplitter) {
    if (zonesPerSplitter <= 0 || zone < 1)
        return 0;
    return (zone - 1) / zonesPerSplitter + 1;
}

std::string ClassModeName(unsigned code) {
    static const char* const kNames[] = {"CLASS_A", "CLASS_B"};
    return code < std::size(kNames) ? kNames[code] : "Unknown class mode code.";
}

std::string PagingModeName(unsigned code) {
    static const char* const kNames[] = {"ENABLED", "DISABLED"};
    return code < std::size(kNames) ? kNames[code] : "Unknown zone paging mode.";
}
