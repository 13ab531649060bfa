/*
 * Lays out whole installations in memory and checks the resulting geometry and texts, with no
 * drawing involved. Each test fills a CPxcconfigDoc, passes it to LayOutInstallation and reads the
 * returned picture: controller and splitter rectangles, zone cells, texts, wires and music marks.
 * The small geometry helpers turn "fits" and "does not collide" into comparisons of edges, and
 * cells are looked up by zone number rather than by position. The tests share no state, so they
 * can run in any order.
 */
#include "InstallationPicture.h"
#include "ExampleSetup.h"
#include "InstallationReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Edges may coincide: a rectangle counts as inside itself, so a box flush with the page border
// passes.
bool Inside(const PictureRect& inner, const PictureRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

// Strict comparisons, so rectangles that only share an edge do not overlap. With a ending at x =
// 10 and b starting there, b.x < a.Right() is 10 < 10, which is false.
bool Overlap(const PictureRect& a, const PictureRect& b) {
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

// The result refers into picture, so the picture must outlive it; do not pass a temporary.
const ZoneCell& Zone(const InstallationPicture& picture, int zone) {
    for (const SplitterBox& box : picture.splitters)
        for (const ZoneCell& cell : box.zones)
            if (cell.zone == zone)
                return cell;
    // Records a failure without stopping the test. The static empty cell gives the caller a valid
    // reference to go on with.
    ADD_FAILURE() << "no zone " << zone;
    static const ZoneCell none;
    return none;
}

TEST(InstallationPicture, OneBoxPerSplitterWithItsZonesNumberedAsTheController) {
    for (int splitters : {1, 9, 17}) {
        for (int audioClass : {0, 1}) {
            SCOPED_TRACE("splitters " + std::to_string(splitters) + ", class " +
                         std::to_string(audioClass));
            CPxcconfigDoc doc;
            doc.SetSplitterCount(splitters);
            doc.SetAudioClass(audioClass);
            const InstallationPicture picture = LayOutInstallation(doc);
            // Class 0 gives 2 zones per splitter, class 1 gives 4.
            const int perSplitter = 2 * (audioClass + 1);
            // ASSERT rather than EXPECT, because the loop below indexes splitters up to this
            // count.
            ASSERT_EQ(picture.splitters.size(), static_cast<std::size_t>(splitters));
            const PictureRect page{0, 0, picture.width, picture.height};
            EXPECT_TRUE(Inside(picture.controller, page));
            for (int s = 0; s < splitters; ++s) {
                const SplitterBox& box = picture.splitters[s];
                EXPECT_EQ(box.splitter, s + 1);
                EXPECT_TRUE(Inside(box.rect, page));
                EXPECT_FALSE(Overlap(box.rect, picture.controller));
                // Comparing only with earlier boxes covers each pair once.
                for (int other = 0; other < s; ++other)
                    EXPECT_FALSE(Overlap(box.rect, picture.splitters[other].rect));
                ASSERT_EQ(box.zones.size(), static_cast<std::size_t>(perSplitter));
                for (int z = 0; z < perSplitter; ++z) {
                    // Zone numbers run on from one splitter to the next: in class 1 the last zone
                    // of the ninth box is 8 * 4 + 3 + 1 = 36.
                    EXPECT_EQ(box.zones[z].zone, s * perSplitter + z + 1);
                    EXPECT_TRUE(Inside(box.zones[z].rect, box.rect));
                }
            }
            for (const PictureText& text : picture.texts)
                EXPECT_TRUE(Inside(text.rect, page)) << text.text;
        }
    }
}

TEST(InstallationPicture, ZonesShowTheirGroupsAndBackgroundMusic) {
    CPxcconfigDoc doc;
    FillExampleSetup(doc);
    const InstallationPicture picture = LayOutInstallation(doc);
    // Zone 9 is named by group 93; splitter 3 (zones 9 to 12) by 98 and 99 with code 73.
    EXPECT_EQ(Zone(picture, 9).groups, (std::vector<int>{93, 98, 99}));
    // Group 97 lists code 12 itself; 98 and 99 reach the zone through code 73, as for zone 9.
    EXPECT_EQ(Zone(picture, 12).groups, (std::vector<int>{97, 98, 99}));
    EXPECT_EQ(Zone(picture, 1).groups, (std::vector<int>{91, 99}));
    EXPECT_TRUE(Zone(picture, 9).backgroundMusic);
    EXPECT_FALSE(Zone(picture, 10).backgroundMusic);
    // One mark per background-music zone, and the legend's.
    EXPECT_EQ(picture.musicMarks.size(), 10u);
    // Matches a whole text, not a part of one, so spacing counts: a cell joins group numbers with
    // one space, the legend puts two before the label.
    const auto has = [&picture](const std::string& text) {
        return std::any_of(picture.texts.begin(), picture.texts.end(),
                           [&text](const PictureText& t) { return t.text == text; });
    };
    EXPECT_TRUE(has("93 98 99"));
    // The last zone of the example: 5 splitters with 4 zones each.
    EXPECT_TRUE(has("Zone 20"));
    EXPECT_TRUE(has("code 75"));
    EXPECT_TRUE(has("93  Caf\xE9 Nord"));
    EXPECT_TRUE(has("CLASS_B wiring, 5 splitters"));
}

TEST(InstallationPicture, NineGroupsOnOneZoneFitItsRows) {
    CPxcconfigDoc doc;
    doc.SetSplitterCount(17);
    doc.SetAudioClass(1);
    for (int g = 0; g < kGroupCount; ++g)
        doc.SetZoneCode(g, 0, 87);
    const InstallationPicture picture = LayOutInstallation(doc);
    // Code 87 names splitter 17, as 73 names splitter 3; in class 1 that splitter holds zones 65
    // to 68.
    const ZoneCell& zone = Zone(picture, 68);
    EXPECT_EQ(zone.groups.size(), 9u);
    int rows = 0;
    for (const PictureText& text : picture.texts) {
        if (!Inside(text.rect, zone.rect))
            continue;
        // Group numbers are 91 to 99, so a row of them starts with 9 while the cell's other texts
        // do not count. A row spilling out of the cell was skipped above, so it would make the
        // total fall short of 3.
        rows += text.text.rfind("9", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(rows, 3);
}

TEST(InstallationPicture, SetupsTheBoxesCannotShowSaySo) {
    // Out-of-range counts are clamped to 0 or 17 boxes, and the note still quotes the number from
    // the setup. An unknown audio class keeps the boxes but leaves them without zones, since the
    // zones per splitter depend on it.
    const struct {
        int splitters;
        int audioClass;
        std::size_t boxes;
        std::size_t zonesPerBox;
        const char* note;
    } cases[] = {
        {0, 1, 0, 0, "This setup has no splitters."},
        {-4, 1, 0, 0, "This setup has no splitters."},
        {200, 0, 17, 2, "The setup names 200 splitters; an installation has 17 at most."},
        {3, 7, 3, 0, "audio class unknown"},
        {3, -1, 3, 0, "audio class unknown"},
    };
    for (const auto& c : cases) {
        CPxcconfigDoc doc;
        doc.SetSplitterCount(c.splitters);
        doc.SetAudioClass(c.audioClass);
        const InstallationPicture picture = LayOutInstallation(doc);
        ASSERT_EQ(picture.splitters.size(), c.boxes) << c.splitters;
        for (const SplitterBox& box : picture.splitters)
            EXPECT_EQ(box.zones.size(), c.zonesPerBox);
        EXPECT_TRUE(std::any_of(picture.texts.begin(), picture.texts.end(),
                                [&c](const PictureText& t) { return t.text == c.note; }))
            << c.note;
        // The notes are texts too, so the page must be wide enough for them even when there are no
        // boxes.
        const PictureRect page{0, 0, picture.width, picture.height};
        for (const PictureText& text : picture.texts)
            EXPECT_TRUE(Inside(text.rect, page)) << text.text;
    }
}

} // namespace

TEST(InstallationPicture, TheControllerStandsAboveItsSplittersAndItsLineRunsStraightDown) {
    CPxcconfigDoc doc;
    doc.SetSplitterCount(9);
    doc.SetAudioClass(1);
    const InstallationPicture picture = LayOutInstallation(doc);
    const PictureRect& controller = picture.controller;
    // Its left edge over the first column, not centred away from the line.
    EXPECT_LE(controller.x, picture.splitters[0].rect.x);
    for (const SplitterBox& box : picture.splitters)
        EXPECT_LT(controller.Bottom(), box.rect.y);
    // Every wire is straight: level or plumb; the one touching the controller leaves its
    // bottom edge downwards.
    int fromController = 0;
    for (const PictureWire& wire : picture.wires) {
        EXPECT_TRUE(wire.x1 == wire.x2 || wire.y1 == wire.y2);
        // Only a wire whose first end lies on the controller's bottom edge is counted, so the
        // order of a wire's ends matters: the same line stored from bottom to top would leave the
        // count at 0.
        if (wire.y1 == controller.Bottom() && wire.x1 == wire.x2) {
            ++fromController;
            EXPECT_GT(wire.x1, controller.x);
            EXPECT_LT(wire.x1, controller.Right());
            EXPECT_GT(wire.y2, wire.y1);
        }
    }
    EXPECT_EQ(fromController, 1);
}

TEST(InstallationPicture, TheLegendListsOnlyGroupsWithALabelOrCodes) {
    CPxcconfigDoc doc;
    doc.SetSplitterCount(2);
    doc.SetAudioClass(1);
    doc.SetGroupLabel("Lobby", 0);
    doc.SetZoneCode(4, 2, 3); // group 95, no label
    // Shortened as in the report's table.
    doc.SetGroupLabel(std::string(5u << 20, 'w'), 8);
    const InstallationPicture picture = LayOutInstallation(doc);
    std::vector<std::string> entries;
    for (const PictureText& text : picture.texts)
        if (text.text.size() > 4 && text.text[0] == '9' && text.text.substr(2, 2) == "  ")
            entries.push_back(text.text);
    // Groups come in number order, and one with codes but no label gets a placeholder. The length
    // quoted for group 99 is that of the full label, 5 * 1048576 = 5242880, not of the part kept.
    EXPECT_EQ(entries, (std::vector<std::string>{"91  Lobby", "95  (no label)",
                                                 "99  " + std::string(kMostReportLabelChars, 'w') +
                                                     "... (shortened from 5242880 characters)"}));
}
