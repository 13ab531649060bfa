/*
 * Checks how the choices made on the setup pages end up in a document, and the text that lists
 * zone codes which no longer fit the installation. Site prepares a document with known values and
 * records view updates and path changes. FinishNewSetup or ApplySystemChoices then alters it, and
 * StateOf takes a snapshot that is compared as a whole. Site's 20 s and 30 minutes differ from the
 * values a finished setup gets, so a field left unwritten is noticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "NewSetup.h"
#include "pxcconfigDoc.h"

namespace {

// The setup's state after a page's change, as the tests look at it.
struct SetupState {
    std::string path;
    int audioClass, splitters, zonePaging, silenceTimeout, maxPagingEnabled, maxPagingDuration;
    std::array<int, kZoneCount> bgMusic;

    // Compares every member, so a field added to the struct is checked too, provided StateOf fills
    // it.
    bool operator==(const SetupState&) const = default;
};

SetupState StateOf(const CPxcconfigDoc& doc) {
    // The values must follow the order of the members: six of them are plain ints, and swapping
    // two would still compile.
    SetupState state{doc.GetPathName(),          doc.GetAudioClass(),
                     doc.GetSplitterCount(),     doc.GetZonePaging(),
                     doc.GetSilenceTimeout(),    doc.GetMaxPagingEnabled(),
                     doc.GetMaxPagingDuration(), {}};
    for (int zone = 0; zone < kZoneCount; ++zone)
        state.bgMusic[zone] = doc.GetBgMusicZone(zone);
    return state;
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
std::array<int, kZoneCount> Music(int (*flag)(int zone)) {
    std::array<int, kZoneCount> music{};
    for (int zone = 0; zone < kZoneCount; ++zone)
        music[zone] = flag(zone);
    return music;
}

const std::array<int, kZoneCount> kAllZones = Music([](int) { return 1; });
// The index counts from 0 but zone numbers from 1: index 0 gives 1 - 0 = 1, which marks zone
// number 1, an odd one.
const std::array<int, kZoneCount> kOddNumbers = Music([](int zone) { return 1 - zone % 2; });
const std::array<int, kZoneCount> kEvenNumbers = Music([](int zone) { return zone % 2; });

// A site.pxc with CLASS_B, 17 splitters, paging DISABLED, 20 s, not in force with 30 minutes,
// music on odd zone numbers, labels and codes in every group.
struct Site {
    Site() {
        doc.SetPathName("/srv/setups/site.pxc", false);
        doc.SetAudioClass(1);
        doc.SetSplitterCount(17);
        doc.SetZonePaging(1);
        doc.SetSilenceTimeout(20);
        doc.SetMaxPagingEnabled(0);
        doc.SetMaxPagingDuration(30);
        for (int zone = 0; zone < kZoneCount; ++zone)
            doc.SetBgMusicZone(zone, kOddNumbers[zone]);
        for (int g = 0; g < kGroupCount; ++g) {
            doc.SetGroupLabel("Floor " + std::to_string(g), g);
            for (int c = 0; c < kComponentCount; ++c)
                doc.SetZoneCode(g, c, g + c + 1);
        }
        // Must come after the setters, so that a modified flag seen later stems from the change
        // under test. The view and the hook are added last for the same reason: preparing the
        // document is not counted.
        doc.SetModifiedFlag(false);
        doc.AddView([this] { ++updates; });
        doc.SetPathChangedHook([this](const std::string& path, bool addToRecent) {
            pathChanges.push_back({path, addToRecent});
        });
    }
    // The callbacks held by the document point to this object, so a copy would go on counting in
    // the original.
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    CPxcconfigDoc doc;
    int updates = 0;
    std::vector<std::pair<std::string, bool>> pathChanges;
};

TEST(NewSetup, FinishAndApplyWriteWhatThePagesGathered) {
    const struct {
        const char* name;
        std::optional<NewSetupChoices> finish; // else Apply of the System Setup page
        SystemChoices system;
        // Finishing sets the silence timeout to 10 and maximum paging to on with 1, whatever was
        // there before. Applying the system page also resets the timeout from 20 to 10 but keeps
        // the paging limit (0 and 30), the music and the path. The path is folder, name and
        // ".pxc", so an empty name gives "/srv/setups/.pxc".
        SetupState expected;
        bool pathChanged;
    } cases[] = {
        {"finish a CLASS_A installation",
         NewSetupChoices{"/srv/setups/", "north", {0, 3, 1}, kAllZones},
         {},
         {"/srv/setups/north.pxc", 0, 3, 1, 10, 1, 1, kAllZones},
         true},
        {"finish with an empty name and the music chosen",
         NewSetupChoices{"/srv/setups/", "", {1, 1, 0}, kEvenNumbers},
         {},
         {"/srv/setups/.pxc", 1, 1, 0, 10, 1, 1, kEvenNumbers},
         true},
        {"finish with the wizard's defaults",
         NewSetupChoices{"/home/x/", "fdefault2", {}, {}},
         {},
         {"/home/x/fdefault2.pxc", 1, 1, 0, 10, 1, 1, {}},
         true},
        {"apply the system page",
         std::nullopt,
         {0, 2, 0},
         {"/srv/setups/site.pxc", 0, 2, 0, 10, 0, 30, kOddNumbers},
         false},
    };
    for (const auto& c : cases) {
        // A new Site for each case, so that the update count and the path list start empty.
        Site site;
        if (c.finish)
            FinishNewSetup(site.doc, *c.finish);
        else
            ApplySystemChoices(site.doc, c.system);
        EXPECT_EQ(StateOf(site.doc), c.expected) << c.name;
        EXPECT_TRUE(site.doc.IsModified()) << c.name;
        // Several fields change, yet the views must be told just once.
        EXPECT_EQ(site.updates, 1) << c.name;
        // Named, not written: no recent file yet.
        const std::vector<std::pair<std::string, bool>> named{{c.expected.path, false}};
        EXPECT_EQ(site.pathChanges, c.pathChanged ? named : decltype(named){}) << c.name;
        // The zone groups and their labels stay as they were.
        for (int g = 0; g < kGroupCount; ++g) {
            EXPECT_EQ(site.doc.GetGroupLabel(g), "Floor " + std::to_string(g)) << c.name;
            // Site stored g + c + 1, so component 4 of group g holds g + 5.
            EXPECT_EQ(site.doc.GetGroupZones(g)[4], g + 5) << c.name;
        }
    }
}

// Every code of the grid out of range: a box would not fit them all.
TEST(CodesNoLongerFit, BeyondTheListedCodesTheRestAreCounted) {
    CPxcconfigDoc doc;
    // Class 0 with one splitter leaves two zones. The codes of a new document still fit, hence the
    // empty text; 87, the highest splitter code, does not.
    ApplySystemChoices(doc, {0, 1, 0});
    EXPECT_EQ(CodesNoLongerFitText(doc), "");
    for (int g = 0; g < kGroupCount; ++g)
        for (int c = 0; c < kComponentCount; ++c)
            doc.SetZoneCode(g, c, 87);
    const auto lines = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '\n');
    };
    const std::string all = CodesNoLongerFitText(doc);
    // One line break for each of the 45 codes in the grid, and one more.
    EXPECT_EQ(lines(all), 1 + 45);
    const std::string listed = CodesNoLongerFitText(doc, 20);
    // With a limit of 20 the other 45 - 20 = 25 codes share a single line.
    EXPECT_EQ(lines(listed), 1 + 20 + 1);
    EXPECT_NE(listed.find("\n... and 25 more, listed in the keystroke log.\nThey have been set"),
              std::string::npos)
        << listed;
}

} // namespace
