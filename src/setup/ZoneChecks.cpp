/*
 * Finds zone codes that are out of range or repeated within a group, and builds the messages for
 * them. Each check works directly on the caller's grid: a refused code becomes 0 there, and a
 * record with its group, component, old code and message joins the returned list. Groups and
 * components count from 0 inside the loops but are reported as 91 and up and 1 and up. An empty
 * list means the grid was left alone.
 */
#include "ZoneChecks.h"

#include <cstdio>

namespace {

// The setup keeps one byte per zone code; the checks look at that byte.
int LowByte(int value) {
    return value & 0xFF;
}

// With five components to a group, group index 2 and component index 3 give 2 * 5 + 3 = 13.
int Index(int groupIndex, int componentIndex) {
    return groupIndex * kComponentCount + componentIndex;
}

// The format must take exactly three ints, in the order group, component, code. Text beyond 255
// characters is cut off.
std::string Format(const char* format, int group, int component, int code) {
    char text[256];
    std::snprintf(text, sizeof text, format, group, component, code);
    return text;
}

} // namespace

std::string ZoneRangeMessage(int group, int component, int code) {
    return Format("Logical Zone Group %d, component %d: Zone Code %d is out of range.\n"
                  "Setting component value to its default value of zero.\n"
                  "Please check the Number of Splitters and the Audio Class of wiring.",
                  group, component, code);
}

std::string DuplicateZoneMessage(int group, int component, int code) {
    return Format("Logical Zone Group %d, component %d: Duplicate Zone Code %d found.\n"
                  "Setting component value to its default value of zero.",
                  group, component, code);
}

ZoneCodeResets CheckZoneRanges(ZoneCodeGrid& codes, int classIndex, int splitterCount) {
    // Wide arithmetic: the splitter field holds whatever digits were typed.
    const long long highestZone = InstallationZones(splitterCount, classIndex);
    const long long highestSplitter = static_cast<long long>(splitterCount) + kSplitterCodeBase;
    ZoneCodeResets resets;
    for (int g = 0; g < kGroupCount; ++g) {
        for (int c = 0; c < kComponentCount; ++c) {
            int& field = codes[Index(g, c)];
            const int v = LowByte(field);
            // Two separate ranges pass. With 3 splitters of class 1 the zones end at 2 x 3 x 2 =
            // 12, so codes up to 12 and 71 to 73 stay, while 13 and 74 are reset. A typed 300 is
            // judged by its low byte, 44.
            if (v <= highestZone || (v > kSplitterCodeBase && v <= highestSplitter))
                continue;
            field = 0;
            const int group = kFirstGroupId + g;
            resets.push_back({group, c + 1, v, BoxIcon::Stop, ZoneRangeMessage(group, c + 1, v)});
        }
    }
    return resets;
}

ZoneCodeResets CheckLastEditDuplicates(ZoneCodeGrid& codes, int lastGroup, int lastComponent) {
    ZoneCodeResets resets;
    const int g = lastGroup - kFirstGroupId;
    const int k = lastComponent - 1;
    // Group or component numbers outside the grid yield an empty list, and no code is touched.
    if (g < 0 || g >= kGroupCount || k < 0 || k >= kComponentCount)
        return resets;
    int& edited = codes[Index(g, k)];
    for (int c = 0; c < kComponentCount; ++c) {
        if (c == k)
            continue;
        const int v = LowByte(codes[Index(g, c)]);
        // Only the edited field is cleared; the other holder keeps its code. Once cleared it reads
        // 0, which no non-zero v equals, so the loop adds one reset at most.
        if (v != 0 && v == LowByte(edited)) {
            edited = 0;
            resets.push_back({lastGroup, lastComponent, v, BoxIcon::None,
                              DuplicateZoneMessage(lastGroup, lastComponent, v)});
        }
    }
    return resets;
}

ZoneCodeResets CheckAllDuplicates(ZoneCodeGrid& codes) {
    ZoneCodeResets resets;
    for (int g = 0; g < kGroupCount; ++g) {
        const int group = kFirstGroupId + g;
        for (int j = 0; j < kComponentCount; ++j) {
            // Read again for each j, so a field cleared earlier gives 0 and matches nothing. Codes
            // 5, 5, 3, 5, 0 become 5, 0, 3, 0, 0, with resets for components 2 and 4.
            const int reference = LowByte(codes[Index(g, j)]);
            for (int k = 0; k < kComponentCount; ++k) {
                if (k == j)
                    continue;
                int& field = codes[Index(g, k)];
                const int v = LowByte(field);
                if (v != 0 && v == reference) {
                    field = 0;
                    resets.push_back(
                        {group, k + 1, v, BoxIcon::Stop, DuplicateZoneMessage(group, k + 1, v)});
                }
            }
        }
    }
    return resets;
}
