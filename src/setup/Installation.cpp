/*
 * Plain arithmetic on splitter counts, audio classes and codes, without any state.
 */
#include "Installation.h"

#include <algorithm>

long long InstallationZones(int splitters, int audioClass) {
    // Wide arithmetic: the product of any two ints fits.
    return 2LL * splitters * (static_cast<long long>(audioClass) + 1);
}

// For example, 20 splitters with class 1 make 80 zones, held to 68, and a negative product gives
// 0.
int ActiveZoneCount(int splitters, int audioClass) {
    return static_cast<int>(
        std::clamp<long long>(InstallationZones(splitters, audioClass), 0, kZoneCount));
}

// The codes 69 and 70 lie between the two ranges and are refused.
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

int SplitterOfZone(int zone, int zonesPerSplitter) {
    if (zonesPerSplitter <= 0 || zone < 1)
        return 0;
    // Both numbers count from 1: with 4 zones per splitter, zone 4 gives 3 / 4 + 1 = 1 and zone 5
    // gives 2. The test above also keeps the divisor from being zero.
    return (zone - 1) / zonesPerSplitter + 1;
}
