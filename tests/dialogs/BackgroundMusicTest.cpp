/*
 * Clicks through the page of background music check boxes inside a property sheet and checks what
 * reaches the setup. The setup is prepared before the sheet opens, and clicks follow on the open
 * sheet. Boxes are numbered from 1 and the setup's flags from 0, so box 40 stands for flag 39.
 * Audio class and splitter count decide which boxes are enabled, while check marks follow the
 * flags, so a box can be disabled and checked at once.
 */
#include "CommPropertyPage.h"
#include "DialogsFixture.h"
#include "PropertySheet.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// The page alone in a plain sheet, as Zone Setup > Background Music shows it.
class BackgroundMusicTest : public DialogsFixture {
protected:
    void Open() {
        sheet.AddPage(&page);
        sheet.Open();
    }

    QCheckBox* ZoneBox(int zone) {
        return Find<QCheckBox>(&page, QStringLiteral("Zone %1 background music").arg(zone));
    }

    int EnabledZoneBoxes() {
        int enabled = 0;
        for (int zone = 1; zone <= kZoneCount; ++zone)
            enabled += ZoneBox(zone)->isEnabled() ? 1 : 0;
        return enabled;
    }

    // C++ destroys the page first here, as it is declared last; the test at the end covers the
    // reverse order.
    CPropertySheet sheet;
    CCommPropertyPage page;
};

TEST_F(BackgroundMusicTest, BoxesAreNumberedInRowsOfTenThenClearAllAndSetAll) {
    SetSystem(CLASS_B, 17);
    Open();
    EXPECT_EQ(page.Title(), "Background Music Setup");
    for (int zone = 1; zone <= kZoneCount; ++zone) {
        QCheckBox* box = ZoneBox(zone);
        EXPECT_EQ(box->text(), QStringLiteral("%1").arg(zone, 2, 10, QLatin1Char('0')));
        if (zone > 1) {
            QCheckBox* previous = ZoneBox(zone - 1);
            // True for zones 11, 21 and so on: (11 - 1) % 10 is 0, so box 11 must sit lower than
            // box 10.
            const bool newRow = (zone - 1) % 10 == 0;
            EXPECT_EQ(box->y() > previous->y(), newRow) << zone;
        }
    }
    sheet.resize(sheet.sizeHint());
    for (int zone = 1; zone < kZoneCount; ++zone)
        EXPECT_EQ(NextTabStop(ZoneBox(zone)), ZoneBox(zone + 1));
    auto* clearAll = Find<QPushButton>(&page, "Clear All");
    EXPECT_EQ(clearAll->text(), "Clear All");
    EXPECT_EQ(NextTabStop(ZoneBox(kZoneCount)), clearAll);
    EXPECT_EQ(NextTabStop(clearAll), Find<QPushButton>(&page, "Set All"));
}

struct ActiveCase {
    int audioClass;
    int splitters;
    int enabled;
};

class BackgroundMusicActiveTest : public BackgroundMusicTest,
                                  public ::testing::WithParamInterface<ActiveCase> {};

TEST_P(BackgroundMusicActiveTest, BoxesAboveTheActiveZonesAreDisabled) {
    const ActiveCase& c = GetParam();
    SetSystem(c.audioClass, c.splitters);
    Open();
    EXPECT_EQ(EnabledZoneBoxes(), c.enabled);
    // The boxes on either side of the limit are checked as well as the count; the guards skip 0
    // and 69, which have no box.
    if (c.enabled > 0) {
        EXPECT_TRUE(ZoneBox(c.enabled)->isEnabled());
    }
    if (c.enabled < kZoneCount) {
        EXPECT_FALSE(ZoneBox(c.enabled + 1)->isEnabled());
    }
}

// The table works out at four zones a splitter for CLASS_B and two for CLASS_A: 2 x 4 = 8 and 17 x
// 2 = 34. The result is held within 0 to 68, so 200 splitters give 68 and -3 give 0.
INSTANTIATE_TEST_SUITE_P(Systems, BackgroundMusicActiveTest,
                         ::testing::Values(ActiveCase{CLASS_B, 0, 0}, ActiveCase{CLASS_B, 2, 8},
                                           ActiveCase{CLASS_A, 17, 34}, ActiveCase{CLASS_B, 17, 68},
                                           ActiveCase{CLASS_B, 200, 68},
                                           ActiveCase{CLASS_B, -3, 0}));

TEST_F(BackgroundMusicTest, SetAllWithNoSplittersChecksEveryDisabledBoxAndOkWritesThem) {
    SetSystem(CLASS_B, 0);
    Open();
    Find<QPushButton>(&page, "Set All")->click();
    for (int zone = 1; zone <= kZoneCount; ++zone)
        EXPECT_TRUE(ZoneBox(zone)->isChecked()) << zone;
    sheet.ClickOk();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(BgMusic(), std::vector<std::int32_t>(kZoneCount, 1));
}

TEST_F(BackgroundMusicTest, InactiveZoneKeepsItsFlagShownCheckedAndDisabled) {
    SetSystem(CLASS_B, 2);
    // Flag 39 is box 40, beyond the 8 zones that two splitters make active. Flag 1 is box 2, so
    // the click below turns it off.
    setup.SetBgMusicZone(39, 1);
    setup.SetBgMusicZone(1, 1);
    Open();
    EXPECT_TRUE(ZoneBox(40)->isChecked());
    EXPECT_FALSE(ZoneBox(40)->isEnabled());
    ZoneBox(2)->click();
    sheet.ClickOk();
    EXPECT_EQ(setup.GetBgMusicZone(39), 1);
    EXPECT_EQ(setup.GetBgMusicZone(1), 0);
}

TEST_F(BackgroundMusicTest, OkWithoutChangeStillMarksTheSetupModified) {
    SetSystem(CLASS_B, 17);
    setup.SetBgMusicZone(5, 1);
    // Cleared after the flag is set, so that a mark found at the end can only come from what
    // follows.
    setup.SetModifiedFlag(false);
    const std::vector<std::int32_t> flags = BgMusic();
    Open();
    sheet.ClickOk();
    EXPECT_EQ(BgMusic(), flags);
    EXPECT_TRUE(setup.IsModified());
    EXPECT_EQ(viewUpdates, 0);
}

TEST_F(BackgroundMusicTest, CancelAfterClearAllLeavesTheFlags) {
    SetSystem(CLASS_B, 17);
    for (int zone : {0, 20, 67})
        setup.SetBgMusicZone(zone, 1);
    setup.SetModifiedFlag(false);
    const std::vector<std::int32_t> flags = BgMusic();
    Open();
    Find<QPushButton>(&page, "Clear All")->click();
    // Flag 20 was set, so a clear box 21 shows that Clear All took effect on the page before
    // Cancel dropped it.
    EXPECT_FALSE(ZoneBox(21)->isChecked());
    sheet.ClickCancel();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(BgMusic(), flags);
    EXPECT_FALSE(setup.IsModified());
}

TEST_F(BackgroundMusicTest, ApplyIsAvailableOnceTheUserChangesSomething) {
    SetSystem(CLASS_B, 17);
    Open();
    auto* apply = Find<QPushButton>(&sheet, "Apply");
    EXPECT_FALSE(apply->isEnabled());
    ZoneBox(12)->click();
    EXPECT_TRUE(apply->isEnabled());
    sheet.ClickApply();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(setup.GetBgMusicZone(11), 1);
    Find<QPushButton>(&page, "Clear All")->click();
    EXPECT_TRUE(apply->isEnabled());
    // Cancel drops only what came after Apply: flag 11 was stored by then, and the later Clear All
    // is lost.
    sheet.ClickCancel();
    EXPECT_EQ(setup.GetBgMusicZone(11), 1);
}

TEST_F(BackgroundMusicTest, WithoutASetupEveryBoxIsClearAndDisabledAndOkWritesNothing) {
    SetCurrentSetup(nullptr);
    Open();
    EXPECT_EQ(EnabledZoneBoxes(), 0);
    for (int zone = 1; zone <= kZoneCount; ++zone)
        EXPECT_FALSE(ZoneBox(zone)->isChecked());
    // The fixture's own setup object still exists, so it can show that these clicks did not reach
    // it.
    Find<QPushButton>(&page, "Set All")->click();
    sheet.ClickOk();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(setup.IsModified());
}

TEST_F(BackgroundMusicTest, StagedChoicesAreNotShownOutsideTheWizard) {
    SetSystem(CLASS_A, 1);
    // The staged flags are all on, yet the box must follow the setup. One splitter in CLASS_A
    // makes 2 zones active.
    g_newBgMusic.fill(1);
    Open();
    EXPECT_FALSE(ZoneBox(1)->isChecked());
    EXPECT_EQ(EnabledZoneBoxes(), 2);
}

TEST_F(BackgroundMusicTest, PageDeclaredBeforeItsSheetOutlivesIt) {
    CCommPropertyPage outer;
    {
        // The page lives on the stack and outlasts this sheet. Qt deletes a parent's children, so
        // the sheet must let go of the page before it is destroyed; otherwise the page would be
        // destroyed twice.
        CPropertySheet shortSheet;
        shortSheet.AddPage(&outer);
        shortSheet.Open();
        shortSheet.ClickCancel();
    }
    EXPECT_EQ(outer.GetSheet(), nullptr);
    EXPECT_EQ(outer.parent(), nullptr);
}

} // namespace
