/*
 * Checks the functions that clear bad zone codes from a grid of groups and components. A test
 * fills a ZoneCodeGrid through At, calls a check, then looks at two results: the grid, which the
 * check changes in place, and the returned list of resets with position, old code, icon and
 * message. The range check needs the wiring class and the splitter count, while the duplicate
 * checks do not. Codes are judged by their low 8 bits in all of these checks.
 */
#include "ZoneChecks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Turns a group and a component, numbered as in the messages, into the flat grid index: five
// components to a group, groups from 91 and components from 1. At(91, 1) is 0, At(94, 2) is 3 * 5
// + 1 = 16 and At(99, 5) is 44. Nothing is range-checked here, so callers have to stay on the
// grid.
int At(int group, int component) {
    return (group - 91) * 5 + component - 1;
}

// classIndex is 0 for CLASS_A, 1 for CLASS_B and -1 when no class is chosen. code is the raw value
// put into the grid and may be above 255.
struct RangeCase {
    int classIndex;
    int splitters;
    int code;
    bool accepted;
};

class ZoneRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ZoneRangeTest, AcceptsZonesAndSplitterCodesOfTheInstallation) {
    const RangeCase& c = GetParam();
    ZoneCodeGrid codes{};
    codes[At(94, 2)] = c.code;
    // One cell is filled and the rest hold 0, which has to pass whatever the class, so a rejected
    // code gives exactly one reset.
    const ZoneCodeResets resets = CheckZoneRanges(codes, c.classIndex, c.splitters);
    if (c.accepted) {
        EXPECT_TRUE(resets.empty());
        // An accepted code stays as it was written: 300 with 17 splitters is judged as 44 but
        // still reads 300 afterwards.
        EXPECT_EQ(codes[At(94, 2)], c.code);
    } else {
        ASSERT_EQ(resets.size(), 1u);
        EXPECT_EQ(codes[At(94, 2)], 0);
        EXPECT_EQ(resets[0].group, 94);
        EXPECT_EQ(resets[0].component, 2);
        // The reset reports the byte that was judged, so a rejected 300 appears as 300 & 0xFF =
        // 44.
        EXPECT_EQ(resets[0].code, c.code & 0xFF);
        EXPECT_EQ(resets[0].icon, BoxIcon::Stop);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ZoneRangeTest,
    ::testing::Values(
        // 2 splitters, CLASS_A: zones 1..4, splitters 71 and 72.
        RangeCase{0, 2, 0, true}, RangeCase{0, 2, 1, true}, RangeCase{0, 2, 4, true},
        RangeCase{0, 2, 71, true}, RangeCase{0, 2, 72, true}, RangeCase{0, 2, 5, false},
        RangeCase{0, 2, 70, false}, RangeCase{0, 2, 73, false},
        // 2 splitters, CLASS_B: zones 1..8.
        RangeCase{1, 2, 1, true}, RangeCase{1, 2, 8, true}, RangeCase{1, 2, 71, true},
        RangeCase{1, 2, 72, true}, RangeCase{1, 2, 9, false}, RangeCase{1, 2, 73, false},
        // No class chosen: only 0 and the splitter codes.
        RangeCase{-1, 2, 0, true}, RangeCase{-1, 2, 71, true}, RangeCase{-1, 2, 72, true},
        RangeCase{-1, 2, 1, false}, RangeCase{-1, 2, 73, false},
        // The low 8 bits count: 300 is 44.
        RangeCase{1, 17, 300, true}, RangeCase{0, 2, 300, false},
        // A splitter field holding a huge number does not overflow the limits.
        RangeCase{1, 2000000000, 255, true}));

// The last group is filled first, so the order of the resets shows that they follow the grid and
// not the order of entry. With class index 0 and 2 splitters the zones end at 4: 300 counts as 44
// and goes, 9 goes, and 4 stays as the upper limit.
TEST(ZoneChecks, EveryOutOfRangeCodeIsResetInGridOrderWithItsMessage) {
    ZoneCodeGrid codes{};
    codes[At(99, 5)] = 9;
    codes[At(91, 3)] = 300;
    codes[At(91, 1)] = 4;
    const ZoneCodeResets resets = CheckZoneRanges(codes, 0, 2);
    ASSERT_EQ(resets.size(), 2u);
    EXPECT_EQ(resets[0].message, "Logical Zone Group 91, component 3: Zone Code 44 is out of "
                                 "range.\nSetting component value to its default value of "
                                 "zero.\nPlease check the Number of Splitters and the Audio "
                                 "Class of wiring.");
    EXPECT_EQ(resets[1].group, 99);
    EXPECT_EQ(resets[1].component, 5);
    EXPECT_EQ(resets[1].FieldIndex(), At(99, 5));
    EXPECT_EQ(codes[At(91, 1)], 4);
}

// The scan takes one kept component at a time and clears its later matches before it moves on. For
// 5, 7, 5, 7, 5, component 1 clears 3 and 5, then component 2 clears 4. That gives the order 3, 5,
// 4 and not an ascending one.
TEST(ZoneChecks, AllDuplicatesKeepTheLowestComponentAndResetTheRestInScanOrder) {
    ZoneCodeGrid codes{};
    const int group93[] = {5, 7, 5, 7, 5};
    for (int c = 0; c < 5; ++c)
        codes[At(93, c + 1)] = group93[c];
    codes[At(94, 1)] = 5; // another group's code is no duplicate
    const ZoneCodeResets resets = CheckAllDuplicates(codes);
    std::vector<int> components;
    std::vector<int> values;
    for (const ZoneCodeReset& reset : resets) {
        EXPECT_EQ(reset.group, 93);
        EXPECT_EQ(reset.icon, BoxIcon::Stop);
        components.push_back(reset.component);
        values.push_back(reset.code);
    }
    EXPECT_EQ(components, (std::vector<int>{3, 5, 4}));
    EXPECT_EQ(values, (std::vector<int>{5, 5, 7}));
    EXPECT_EQ(resets[0].message, "Logical Zone Group 93, component 3: Duplicate Zone Code 5 "
                                 "found.\nSetting component value to its default value of zero.");
    EXPECT_EQ(codes[At(93, 1)], 5);
    EXPECT_EQ(codes[At(93, 2)], 7);
    EXPECT_EQ(codes[At(93, 3)] + codes[At(93, 4)] + codes[At(93, 5)], 0);
    EXPECT_EQ(codes[At(94, 1)], 5);
}

TEST(ZoneChecks, AllDuplicatesCompareLowBytesAndIgnoreZeros) {
    ZoneCodeGrid codes{};
    codes[At(96, 1)] = 3;
    codes[At(96, 4)] = 259; // 259 is 3
    const ZoneCodeResets resets = CheckAllDuplicates(codes);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].component, 4);
    EXPECT_EQ(resets[0].code, 3);
    // The first call has already cleared component 4, so a second run over the same grid finds
    // nothing.
    EXPECT_TRUE(CheckAllDuplicates(codes).empty());
}

// Unlike the full scan, this check clears just the cell named in the call, even though it is not
// the last of the matches. Components 2 and 5 still share 12 afterwards.
TEST(ZoneChecks, LastEditedDuplicateLosesItsCodeWithoutIcon) {
    ZoneCodeGrid codes{};
    codes[At(95, 2)] = 12;
    codes[At(95, 4)] = 12;
    codes[At(95, 5)] = 12;
    const ZoneCodeResets resets = CheckLastEditDuplicates(codes, 95, 4);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].group, 95);
    EXPECT_EQ(resets[0].component, 4);
    EXPECT_EQ(resets[0].code, 12);
    EXPECT_EQ(resets[0].icon, BoxIcon::None);
    EXPECT_EQ(resets[0].message, "Logical Zone Group 95, component 4: Duplicate Zone Code 12 "
                                 "found.\nSetting component value to its default value of zero.");
    EXPECT_EQ(codes[At(95, 4)], 0);
    EXPECT_EQ(codes[At(95, 2)], 12);
    EXPECT_EQ(codes[At(95, 5)], 12);
}

TEST(ZoneChecks, LastEditedCheckFindsNothingForZerosOrAPositionOffTheGrid) {
    ZoneCodeGrid codes{};
    EXPECT_TRUE(CheckLastEditDuplicates(codes, 91, 1).empty());
    codes[At(91, 1)] = 300;
    codes[At(91, 2)] = 44;
    EXPECT_EQ(CheckLastEditDuplicates(codes, 91, 1).size(), 1u);
    // Neither position survives being turned into an index: At(90, 1) is -5, and At(91, 6) is 5,
    // which is the cell of group 92, component 1. The check has to turn them away by group and
    // component.
    EXPECT_TRUE(CheckLastEditDuplicates(codes, 90, 1).empty());
    EXPECT_TRUE(CheckLastEditDuplicates(codes, 91, 6).empty());
}

} // namespace
