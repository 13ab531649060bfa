/*
 * Checks the page for the silence timeout and the maximum paging duration, hosted alone in a plain
 * sheet over the fixture's setup. A test writes the three option values into the setup, opens the
 * sheet so that the page shows them, and works its controls, which it finds by accessible name. It
 * then presses OK, Apply or Cancel and compares the setup, the recorded message boxes and the
 * count of view updates with what it expects. Two value tables cover the message raised on opening
 * and the limits enforced by OK.
 */
#include "DialogsFixture.h"
#include "OptionsPage.h"
#include "PropertySheet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Compared with the box's text character for character, spelling included, so a change to the
// page's wording needs the same change here.
constexpr const char* kNoOptionsMessage =
    "Detected invalid or incompatible Silence Detection Timeout and Maximum Paging Duration "
    "configuration for this setup.\nTo ensure hardware compatability, please check your Zone "
    "Controller firmware version (from under the System Info menu).\n\nNOTE: These Zone Setup "
    "Options are only available with Zone Controller firmware versions 2.xx or later.";

// The page alone in a plain sheet, as Zone Setup > Options shows it.
class OptionsTest : public DialogsFixture {
protected:
    // Call this before Open(), which brings the values into the page. The modified flag is cleared
    // last because a later IsModified() must tell only what the sheet did.
    void SetOptions(int timeout, int enabled, int duration) {
        setup.SetSilenceTimeout(timeout);
        setup.SetMaxPagingEnabled(enabled);
        setup.SetMaxPagingDuration(duration);
        setup.SetModifiedFlag(false);
    }

    void Open() {
        sheet.AddPage(&page);
        sheet.Open();
    }

    QLineEdit* TimeoutBox() { return Find<QLineEdit>(&page, "Silence Detection Timeout"); }
    QLineEdit* DurationBox() { return Find<QLineEdit>(&page, "Maximum Paging Duration"); }
    // The accessible name differs from the visible text, "Maximum Paging Duration (in minutes):".
    // It begins like the name of the duration box, but Find compares whole names and the widget
    // type, so the two are not confused.
    QCheckBox* InForce() { return Find<QCheckBox>(&page, "Maximum Paging Duration in force"); }

    // The order of these two members matters: members are destroyed in reverse, so the page leaves
    // the sheet before the sheet deletes its remaining children. The other way round, the sheet
    // would delete a page that is not on the heap.
    CPropertySheet sheet;
    CMyPropertyPage5 page;
};

TEST_F(OptionsTest, WizardDefaultsOpenWithoutMessage) {
    SetOptions(10, 1, 1);
    Open();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(page.Title(), "Options");
    EXPECT_EQ(TimeoutBox()->text(), "10");
    EXPECT_TRUE(InForce()->isChecked());
    EXPECT_EQ(InForce()->text(), "Maximum Paging Duration (in minutes):");
    EXPECT_EQ(DurationBox()->text(), "1");
    EXPECT_TRUE(DurationBox()->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(&sheet, "Apply")->isEnabled());
    EXPECT_EQ(NextTabStop(TimeoutBox()), InForce());
    EXPECT_EQ(NextTabStop(InForce()), DurationBox());
}

// Three values as the setup holds them, and whether opening the page on them must raise the
// message.
struct FirmwareCase {
    int timeout;
    int enabled;
    int duration;
    bool message;
};

class OptionsFirmwareTest : public OptionsTest,
                            public ::testing::WithParamInterface<FirmwareCase> {};

// The message needs all three values to be zero. One value other than zero is enough to keep it
// away, even one outside the limits of OK, such as a timeout of 99 or a duration of 61.
TEST_P(OptionsFirmwareTest, SetupWithoutAnyOptionIsReported) {
    const FirmwareCase& c = GetParam();
    SetOptions(c.timeout, c.enabled, c.duration);
    Open();
    if (!c.message) {
        EXPECT_TRUE(Boxes().empty());
        return;
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, kNoOptionsMessage);
    EXPECT_EQ(Boxes()[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(Boxes()[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(TimeoutBox()->text(), "0");
    EXPECT_EQ(DurationBox()->text(), "0");
    EXPECT_FALSE(InForce()->isChecked());
    EXPECT_FALSE(DurationBox()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Values, OptionsFirmwareTest,
                         ::testing::Values(FirmwareCase{0, 0, 0, true},
                                           FirmwareCase{99, 0, 0, false},
                                           FirmwareCase{0, 1, 0, false},
                                           FirmwareCase{0, 0, 61, false}));

// The fixture's setup still exists but is no longer the current one, so it can show that nothing
// was written. Both numbers lie within the limits, otherwise OK would stop at a prompt and leave
// the sheet open.
TEST_F(OptionsTest, WithoutASetupTheMessageIsShownAndOkWritesNothing) {
    SetCurrentSetup(nullptr);
    Open();
    EXPECT_EQ(Boxes().size(), 1u);
    InForce()->click();
    TimeoutBox()->setText("10");
    DurationBox()->setText("5");
    sheet.ClickOk();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(setup.IsModified());
    EXPECT_EQ(viewUpdates, 0);
}

struct LimitCase {
    const char* box;
    const char* typed;
    bool accepted;
    std::string message;
};

class OptionsLimitTest : public OptionsTest, public ::testing::WithParamInterface<LimitCase> {};

// Both options start within their limits, so a refusal can come only from the box the case types
// into. A refused OK stores neither value and puts the focus on the box at fault.
TEST_P(OptionsLimitTest, OkAcceptsOnlyNumbersWithinTheLimits) {
    const LimitCase& c = GetParam();
    SetOptions(10, 1, 5);
    Open();
    QLineEdit* box = Find<QLineEdit>(&page, c.box);
    box->setText(c.typed);
    sheet.ClickOk();
    if (c.accepted) {
        EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(sheet.isVisible());
        const int stored =
            box == TimeoutBox() ? setup.GetSilenceTimeout() : setup.GetMaxPagingDuration();
        EXPECT_EQ(QString::number(stored), c.typed);
        return;
    }
    EXPECT_TRUE(sheet.isVisible());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.message);
    EXPECT_EQ(sheet.focusWidget(), box);
    EXPECT_FALSE(setup.IsModified());
    EXPECT_EQ(setup.GetSilenceTimeout(), 10);
    EXPECT_EQ(setup.GetMaxPagingDuration(), 5);
}

// Each limit is tried on both sides. 4294967299 is 2^32 + 3, which cut to 32 bits would be an
// acceptable 3, so it must get the range prompt. An empty box gets the prompt for an integer
// instead.
INSTANTIATE_TEST_SUITE_P(
    Limits, OptionsLimitTest,
    ::testing::Values(LimitCase{"Silence Detection Timeout", "2", false, RangePromptText(3, 30)},
                      LimitCase{"Silence Detection Timeout", "3", true, ""},
                      LimitCase{"Silence Detection Timeout", "30", true, ""},
                      LimitCase{"Silence Detection Timeout", "31", false, RangePromptText(3, 30)},
                      LimitCase{"Silence Detection Timeout", "", false, IntegerPromptText()},
                      LimitCase{"Silence Detection Timeout", "4294967299", false,
                                RangePromptText(3, 30)},
                      LimitCase{"Maximum Paging Duration", "0", false, RangePromptText(1, 60)},
                      LimitCase{"Maximum Paging Duration", "1", true, ""},
                      LimitCase{"Maximum Paging Duration", "60", true, ""},
                      LimitCase{"Maximum Paging Duration", "61", false, RangePromptText(1, 60)}));

// The first OK stops at the duration, still 0 although its box is disabled. The click then enables
// the box and checks the numbers again, which gives the second message, and only 15 lets OK
// through.
TEST_F(OptionsTest, DisabledDurationIsStillCheckedSoTheUserMustCheckTheBoxToFixIt) {
    SetOptions(0, 0, 0);
    Open();
    boxRecorder.Clear();
    TimeoutBox()->setText("12");
    sheet.ClickOk();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, RangePromptText(1, 60));
    EXPECT_TRUE(sheet.isVisible());

    InForce()->click();
    EXPECT_TRUE(DurationBox()->isEnabled());
    EXPECT_EQ(Boxes().size(), 2u);
    DurationBox()->setText("15");
    sheet.ClickOk();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(setup.GetSilenceTimeout(), 12);
    EXPECT_EQ(setup.GetMaxPagingEnabled(), 1);
    EXPECT_EQ(setup.GetMaxPagingDuration(), 15);
}

// The duration of 0 is out of range too, yet there is one message: the check stops at the first
// bad number, here the timeout.
TEST_F(OptionsTest, ClickingTheBoxReportsAnOutOfRangeNumberAtOnceAndKeepsIt) {
    SetOptions(0, 0, 0);
    Open();
    boxRecorder.Clear();
    TimeoutBox()->setText("2");
    InForce()->click();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, RangePromptText(3, 30));
    EXPECT_EQ(TimeoutBox()->text(), "2");
    EXPECT_TRUE(DurationBox()->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(&sheet, "Apply")->isEnabled());
}

// The check box and the number are stored separately, so 25 is kept in the setup while the
// duration is not in force.
TEST_F(OptionsTest, UncheckingStoresNotInForceAndStillStoresTheDuration) {
    SetOptions(10, 1, 25);
    Open();
    InForce()->click();
    EXPECT_FALSE(DurationBox()->isEnabled());
    EXPECT_EQ(DurationBox()->text(), "25");
    sheet.ClickOk();
    EXPECT_EQ(setup.GetMaxPagingEnabled(), 0);
    EXPECT_EQ(setup.GetMaxPagingDuration(), 25);
    EXPECT_EQ(setup.GetSilenceTimeout(), 10);
}

// The form shows none of the options, so it is not reloaded (which would drop what was typed).
TEST_F(OptionsTest, OkWithoutChangeMarksTheSetupModifiedAndLeavesTheViews) {
    SetOptions(10, 1, 1);
    Open();
    sheet.ClickOk();
    EXPECT_TRUE(setup.IsModified());
    EXPECT_EQ(viewUpdates, 0);
}

TEST_F(OptionsTest, ApplyWritesAndKeepsThePageOpen) {
    SetOptions(10, 1, 1);
    Open();
    auto* apply = Find<QPushButton>(&sheet, "Apply");
    TimeoutBox()->setText("20");
    EXPECT_TRUE(apply->isEnabled());
    sheet.ClickApply();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(setup.GetSilenceTimeout(), 20);
    // Cancel drops only what was typed since the last Apply, so the 20 already written stays.
    sheet.ClickCancel();
    EXPECT_EQ(setup.GetSilenceTimeout(), 20);
}

TEST_F(OptionsTest, CancelWritesNothing) {
    SetOptions(10, 1, 1);
    Open();
    TimeoutBox()->setText("20");
    sheet.ClickCancel();
    EXPECT_EQ(setup.GetSilenceTimeout(), 10);
    EXPECT_FALSE(setup.IsModified());
}

} // namespace
