#include "Installation.h"

#include <algorithm>

long long InstallationZones(int splitters, int audioClass) {
    // Wide arithmetic: the product of any two ints fits.
    return 2LL * splitters * (static_cast<long long>(audioClass) + 1);
}

int ActiveZoneCount(int splitters, int audioClass) {
    return static_cast<int>(
        std::clamp<long long>(InstallationZones(splitters, audioClass), 0, kZoneCount));
}

bool IsZoneOrSplitterCode(int code) {
    return (code >= 0 && code <= kZoneCount) ||
           (code >= kFirstSplitterCode && code <= kLastSplitterCode);
}
