/*
 * Converts between zones, splitters and splitter codes, and uses this to find the groups that
 * reach a zone. The audio class gives the zones per splitter, that gives the zone's splitter, and
 * a group matches on either the zone's number or the splitter's code. Zero stands for "no
 * splitter" throughout.
 */
#include "ZoneNumbering.h"

#include "ZoneChecks.h"
#include "pxcconfigDoc.h"

#include <algorithm>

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
    const int splitter = code - kSplitterCodeOffset;
    return splitter >= 1 && splitter <= kMaxSplitters ? splitter : 0;
}

int SplitterOfZone(int zone, int zonesPerSplitter) {
    if (zonesPerSplitter <= 0 || zone < 1)
        return 0;
    // With 4 zones per splitter, zones 5 and 8 both give splitter 2, and zone 9 gives 3.
    return (zone - 1) / zonesPerSplitter + 1;
}

int DrawnSplitters(int splitterCount) {
    return std::clamp(splitterCount, 0, kMaxSplitters);
}

std::vector<int> GroupsOfZone(const CPxcconfigDoc& setup, int zone) {
    const int splitter = SplitterOfZone(zone, ZonesPerSplitter(setup.GetAudioClass()));
    std::vector<int> groups;
    for (int g = 0; g < kGroupCount; ++g) {
        const std::uint8_t* codes = setup.GetGroupZones(g);
        const bool named = std::any_of(codes, codes + kComponentCount, [&](std::uint8_t code) {
            // SplitterOfCode gives 0 for plain zone codes too. Without the splitter != 0 test, a
            // zone with no known splitter would match every group holding such a code.
            return code != 0 &&
                   (code == zone || (splitter != 0 && SplitterOfCode(code) == splitter));
        });
        if (named)
            groups.push_back(kFirstGroupNumber + g);
    }
    return groups;
}
