/*
 * Tests the setup held in memory by CPxcconfigDoc, without any files: its defaults, the ranges its
 * setters accept, which changes mark it modified, and its view and path callbacks. Many checks
 * look into the public stores as well as the getters, so a write to the wrong place shows up. The
 * CurrentSetup tests cover the free functions that read from one global document pointer and give
 * zero when it is null. That pointer is shared by the whole process, so the first of them resets
 * it before checking anything.
 */
#include "CurrentSetup.h"
#include "pxcconfigDoc.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(SetupModel, CreatedWithCountsAndZeroDefaults) {
    CPxcconfigDoc doc;
    EXPECT_EQ(doc.m_bgMusic, std::vector<std::int32_t>(68, 0));
    EXPECT_EQ(doc.m_labels, std::vector<std::string>(24));
    EXPECT_EQ(doc.m_settings, std::vector<std::int32_t>(24, 0));
    // The count is asserted before the loop, which would pass on an empty vector.
    ASSERT_EQ(doc.m_zoneGroups.size(), 9u);
    for (const auto& group : doc.m_zoneGroups)
        EXPECT_EQ(group, std::vector<std::uint8_t>(5, 0));
    EXPECT_FALSE(doc.IsModified());
    // The title of a document that has no path.
    EXPECT_EQ(doc.GetTitle(), "Paxmere2");
}

struct SlotSetter {
    const char* name;
    int slot;
    std::function<void(CPxcconfigDoc&, int)> set;
    // Empty for the version slots, which have no getter in this table.
    std::function<int(const CPxcconfigDoc&)> get;
    // Whether the setter marks the document modified. The version setters do not, so stamping a
    // version does not count as an edit.
    bool marks;
};

TEST(SetupModel, SettersWriteTheirSlotAndMarkAsTheTableSays) {
    const SlotSetter setters[] = {
        {"AudioClass", SLOT_AUDIO_CLASS, &CPxcconfigDoc::SetAudioClass,
         &CPxcconfigDoc::GetAudioClass, true},
        {"SplitterCount", SLOT_SPLITTERS, &CPxcconfigDoc::SetSplitterCount,
         &CPxcconfigDoc::GetSplitterCount, true},
        {"ZonePaging", SLOT_ZONE_PAGING, &CPxcconfigDoc::SetZonePaging,
         &CPxcconfigDoc::GetZonePaging, true},
        {"SilenceTimeout", SLOT_SILENCE_TIMEOUT, &CPxcconfigDoc::SetSilenceTimeout,
         &CPxcconfigDoc::GetSilenceTimeout, true},
        {"MaxPagingEnabled", SLOT_MAX_PAGING_ENABLED, &CPxcconfigDoc::SetMaxPagingEnabled,
         &CPxcconfigDoc::GetMaxPagingEnabled, true},
        {"MaxPagingDuration", SLOT_MAX_PAGING_DURATION, &CPxcconfigDoc::SetMaxPagingDuration,
         &CPxcconfigDoc::GetMaxPagingDuration, true},
        {"VersionMajor", SLOT_VERSION_MAJOR, &CPxcconfigDoc::SetVersionMajor, nullptr, false},
        {"VersionMinor", SLOT_VERSION_MINOR, &CPxcconfigDoc::SetVersionMinor, nullptr, false},
    };
    for (const SlotSetter& setter : setters) {
        SCOPED_TRACE(setter.name);
        CPxcconfigDoc doc;
        // A negative value must be stored as it is: these setters do no range check.
        setter.set(doc, -7);
        std::vector<std::int32_t> expected(24, 0);
        expected[static_cast<std::size_t>(setter.slot)] = -7;
        // Comparing all 24 slots also catches a setter that writes a second one.
        EXPECT_EQ(doc.m_settings, expected);
        if (setter.get) {
            EXPECT_EQ(setter.get(doc), -7);
        }
        EXPECT_EQ(doc.IsModified(), setter.marks);
    }
}

TEST(SetupModel, BackgroundMusicZonesInsideAndOutsideTheRange) {
    CPxcconfigDoc doc;
    doc.SetBgMusicZone(0, 1);
    // Zones count from 0 here, so 67 is the last of 68. The 5 is kept as given and not reduced to
    // 0 or 1.
    doc.SetBgMusicZone(67, 5);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetBgMusicZone(0), 1);
    EXPECT_EQ(doc.GetBgMusicZone(67), 5);

    CPxcconfigDoc refused;
    // 68 is the first index past the end. A refused write changes nothing, leaves the document
    // unmarked, and reading the same index gives 0.
    for (int zone : {-1, 68, 1000}) {
        refused.SetBgMusicZone(zone, 1);
        EXPECT_EQ(refused.GetBgMusicZone(zone), 0) << zone;
    }
    EXPECT_EQ(refused.m_bgMusic, std::vector<std::int32_t>(68, 0));
    EXPECT_FALSE(refused.IsModified());
}

TEST(SetupModel, GroupLabels) {
    CPxcconfigDoc doc;
    // The result is 1 when the label was stored and 0 when the index was refused.
    EXPECT_EQ(doc.SetGroupLabel("Lobby \xE9", 8), 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetGroupLabel(8), "Lobby \xE9");
    EXPECT_EQ(doc.m_labels[8], "Lobby \xE9");

    CPxcconfigDoc refused;
    // Written directly into the store, which has 24 entries, to show that the accessors stop at
    // index 8 even where a label exists.
    refused.m_labels[9] = "never used";
    EXPECT_EQ(refused.GetGroupLabel(9), "");
    EXPECT_EQ(refused.GetGroupLabel(-1), "");
    EXPECT_EQ(refused.SetGroupLabel("x", 9), 0);
    EXPECT_EQ(refused.SetGroupLabel("x", -1), 0);
    EXPECT_EQ(refused.m_labels[9], "never used");
    EXPECT_FALSE(refused.IsModified());
}

TEST(SetupModel, ZoneCodesKeepTheLowByteAndDoNotMark) {
    CPxcconfigDoc doc;
    // Codes are stored in one byte: 300 is 256 + 44 and leaves 44, and -1 becomes 255. The call
    // still returns 1, so a caller is not told that the value changed.
    EXPECT_EQ(doc.SetZoneCode(2, 4, 300), 1);
    EXPECT_EQ(doc.SetZoneCode(0, 0, 87), 1);
    EXPECT_EQ(doc.SetZoneCode(8, 1, -1), 1);
    EXPECT_EQ(doc.GetGroupZones(2)[4], 44);
    EXPECT_EQ(doc.GetGroupZones(0)[0], 87);
    EXPECT_EQ(doc.GetGroupZones(8)[1], 255);
    // Unlike most setters, this one leaves the flag alone, so code that edits zones has to mark
    // the document itself.
    EXPECT_FALSE(doc.IsModified());
}

TEST(SetupModel, ZoneCodesOutsideTheGroupsOrComponentsAreRefused) {
    CPxcconfigDoc doc;
    // Groups run from 0 to 8 and components from 0 to 4; 9 and 5 are the first values past each
    // end.
    const int refused[][2] = {{-1, 0}, {9, 0}, {0, -1}, {0, 5}, {100, 100}};
    for (const auto& index : refused)
        EXPECT_EQ(doc.SetZoneCode(index[0], index[1], 7), 0) << index[0] << "," << index[1];
    for (const auto& group : doc.m_zoneGroups)
        EXPECT_EQ(group, std::vector<std::uint8_t>(5, 0));
    // A group outside the range gives a null pointer, which callers must test before indexing.
    EXPECT_EQ(doc.GetGroupZones(9), nullptr);
    EXPECT_EQ(doc.GetGroupZones(-1), nullptr);
}

TEST(SetupModel, ViewsAreToldInOrderUntilTheyLeave) {
    CPxcconfigDoc doc;
    std::vector<int> told;
    // AddView returns the number that RemoveView needs later.
    const int first = doc.AddView([&] { told.push_back(1); });
    doc.AddView([&] { told.push_back(2); });
    doc.UpdateAllViews();
    doc.RemoveView(first);
    doc.UpdateAllViews();
    // The first update reaches both views in the order they were added, the second only the one
    // that stayed.
    EXPECT_EQ(told, (std::vector<int>{1, 2, 2}));
}

TEST(SetupModel, TitleAndPathHook) {
    CPxcconfigDoc doc;
    std::vector<std::pair<std::string, bool>> changes;
    doc.SetPathChangedHook(
        [&](const std::string& path, bool recent) { changes.emplace_back(path, recent); });
    // A .pxc ending is dropped in capitals too, while other endings stay. A file called just .pxc
    // keeps its full name, since the title would otherwise be empty.
    const std::pair<const char*, const char*> titles[] = {
        {"/home/u/Lobby.pxc", "Lobby"}, {"/home/u/LOBBY.PXC", "LOBBY"},
        {"relative.pxc", "relative"},   {"/home/u/notes.txt", "notes.txt"},
        {"/home/u/.pxc", ".pxc"},
    };
    for (const auto& [path, title] : titles) {
        doc.SetPathName(path, false);
        EXPECT_EQ(doc.GetPathName(), path);
        EXPECT_EQ(doc.GetTitle(), title);
    }
    doc.SetPathName("/a/b.pxc");
    // Five calls from the loop and one just above. The second argument defaults to true, as the
    // last entry shows.
    ASSERT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes.back(), std::make_pair(std::string("/a/b.pxc"), true));

    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "Paxmere2");
    // Starting a new document also calls the hook, with an empty path and false.
    EXPECT_EQ(changes.back(), std::make_pair(std::string(), false));
}

struct ActiveZones {
    int splitters;
    int audioClass;
    int expected;
};

TEST(CurrentSetup, ValuesComeFromTheCurrentSetupOrAreZero) {
    SetCurrentSetup(nullptr);
    EXPECT_EQ(ActiveZoneCount(), 0);
    EXPECT_EQ(GetSilenceTimeout(), 0);
    EXPECT_EQ(GetMaxPagingEnabled(), 0);
    EXPECT_EQ(GetMaxPagingDuration(), 0);

    CPxcconfigDoc doc;
    SetCurrentSetup(&doc);
    EXPECT_EQ(ActiveZoneCount(), 0);
    // Each splitter counts for 4 zones with audio class 1 and for 2 with class 0, so 17 gives 68
    // or 34. The last case would overflow when multiplied by 4 and has to stop at the largest int.
    const ActiveZones cases[] = {
        {17, 1, 68}, {17, 0, 34}, {1, 0, 2}, {1, 1, 4}, {0x7FFFFFFF, 1, 0x7FFFFFFF}};
    for (const ActiveZones& c : cases) {
        doc.SetSplitterCount(c.splitters);
        doc.SetAudioClass(c.audioClass);
        EXPECT_EQ(ActiveZoneCount(), c.expected) << c.splitters << " " << c.audioClass;
    }
    doc.SetSilenceTimeout(10);
    doc.SetMaxPagingEnabled(1);
    doc.SetMaxPagingDuration(60);
    EXPECT_EQ(GetSilenceTimeout(), 10);
    EXPECT_EQ(GetMaxPagingEnabled(), 1);
    EXPECT_EQ(GetMaxPagingDuration(), 60);

    // Closing clears the global pointer although the object still exists, so the functions return
    // to zero.
    doc.OnCloseDocument();
    EXPECT_EQ(GetCurrentSetup(), nullptr);
    EXPECT_EQ(ActiveZoneCount(), 0);
}

TEST(CurrentSetup, ADestroyedSetupIsNoLongerCurrent) {
    {
        // The inner block destroys the document before the check. Without the reset the global
        // pointer would be left dangling.
        CPxcconfigDoc doc;
        SetCurrentSetup(&doc);
    }
    EXPECT_EQ(GetCurrentSetup(), nullptr);
}

} // namespace
