/*
 * Drives the configuration form with typed text, Tab and arrow keys, then checks which message
 * boxes come up, what the fields hold and what reaches the setup. Codes enter either through the
 * document, shown by UpdateAllViews, or through a field, and UpdateSetupFromForm copies the form
 * back. The recorder answers the boxes and keeps their text, icon and order for the test to read.
 * Zone takes the numbers used in the messages while the document counts from zero: Zone(94, 3) is
 * GetGroupZones(3)[2].
 */
#include "ViewFixture.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

std::string RangeText(int group, int component, int code) {
    return "Logical Zone Group " + std::to_string(group) + ", component " +
           std::to_string(component) + ": Zone Code " + std::to_string(code) +
           " is out of range.\nSetting component value to its default value of zero.\nPlease "
           "check the Number of Splitters and the Audio Class of wiring.";
}

// Equal selection and text mean that the whole field is selected, so the next key replaces it. For
// an empty field this tests the focus alone.
void ExpectFocusedAndSelected(QLineEdit* field) {
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText(), field->text());
}

// Two splitters in class 0 give two zones each, so 4 is the highest code and 5 the smallest one
// refused.
TEST_F(ViewTest, LeavingAZoneCodeOutOfRangeResetsItWithAStopBoxAndGivesTheFocusBack) {
    TypeInto(Zone(94, 3), "5");
    PressTab();
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, RangeText(94, 3, 5));
    EXPECT_EQ(recorder.Boxes()[0].caption, kAppTitle);
    EXPECT_EQ(recorder.Boxes()[0].icon, BoxIcon::Stop);
    EXPECT_EQ(recorder.Boxes()[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(Zone(94, 3)->text(), "0");
    ExpectFocusedAndSelected(Zone(94, 3));
    // The setup learns zone codes on saving only.
    EXPECT_EQ(doc.GetGroupZones(3)[2], 0);
}

TEST_F(ViewTest, LeavingTheLastEditedDuplicateResetsItWithoutIcon) {
    TypeInto(Zone(95, 2), "3");
    PressTab();
    TypeInto(Zone(95, 4), "3");
    PressTab();
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, "Logical Zone Group 95, component 4: Duplicate Zone Code 3 "
                                        "found.\nSetting component value to its default value of "
                                        "zero.");
    EXPECT_EQ(recorder.Boxes()[0].icon, BoxIcon::None);
    EXPECT_EQ(Zone(95, 4)->text(), "0");
    EXPECT_EQ(Zone(95, 2)->text(), "3");
    ExpectFocusedAndSelected(Zone(95, 4));
}

// Both 9s are above the limit of 4 and become zeros. Two zeros in a group are no duplicate, so no
// third box follows.
TEST_F(ViewTest, OutOfRangeAndDuplicateAtOnceShowsOnlyTheRangeMessages) {
    Zone(96, 1)->setText("9");
    TypeInto(Zone(96, 3), "9");
    PressTab();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{RangeText(96, 1, 9), RangeText(96, 3, 9)}));
    EXPECT_EQ(Zone(96, 1)->text(), "0");
    EXPECT_EQ(Zone(96, 3)->text(), "0");
}

// The range check resets a field of another group first; the field that was typed into is
// still the one checked for duplicates.
TEST_F(ViewTest, ARangeResetElsewhereDoesNotRedirectTheDuplicateCheck) {
    doc.SetZoneCode(1, 0, 50);
    doc.SetZoneCode(2, 1, 3);
    doc.UpdateAllViews();
    TypeInto(Zone(93, 3), "3");
    PressTab();
    ASSERT_EQ(recorder.Boxes().size(), 2u);
    EXPECT_EQ(recorder.Boxes()[0].text, RangeText(92, 1, 50));
    EXPECT_EQ(recorder.Boxes()[0].icon, BoxIcon::Stop);
    EXPECT_EQ(recorder.Boxes()[1].text, "Logical Zone Group 93, component 3: Duplicate Zone Code 3 "
                                        "found.\nSetting component value to its default value of "
                                        "zero.");
    EXPECT_EQ(recorder.Boxes()[1].icon, BoxIcon::None);
    EXPECT_EQ(Zone(92, 1)->text(), "0");
    EXPECT_EQ(Zone(93, 2)->text(), "3");
    EXPECT_EQ(Zone(93, 3)->text(), "0");
    ExpectFocusedAndSelected(Zone(93, 3));
}

// The code wraps at 256: 300 - 256 = 44, which is in range for 17 splitters in class 1. The field
// keeps the text as typed.
TEST_F(ViewTest, ACodeOf300IsSeenAs44AndSavedAs44) {
    doc.SetSplitterCount(17);
    doc.SetAudioClass(1);
    doc.UpdateAllViews();
    TypeInto(Zone(98, 2), "300");
    PressTab();
    EXPECT_TRUE(recorder.Boxes().empty());
    view->UpdateSetupFromForm();
    EXPECT_EQ(doc.GetGroupZones(7)[1], 44);
    EXPECT_EQ(Zone(98, 2)->text(), "300");
}

// Code 8 is above the class 0 limit of 4 but passes in class 1. Had the check used the class from
// before the key, Down would have raised the box instead of Up.
TEST_F(ViewTest, ChangingTheClassChecksWithTheNewSelection) {
    doc.SetZoneCode(0, 1, 8);
    doc.UpdateAllViews();
    Form().audioClass->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Form().audioClass, Qt::Key_Down);
    EXPECT_EQ(doc.GetAudioClass(), 1);
    EXPECT_TRUE(recorder.Boxes().empty());
    QTest::keyClick(Form().audioClass, Qt::Key_Up);
    EXPECT_EQ(doc.GetAudioClass(), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{RangeText(91, 2, 8)});
    EXPECT_EQ(Zone(91, 2)->text(), "0");
    ExpectFocusedAndSelected(Zone(91, 2));
}

TEST_F(ViewTest, ANewSplitterCountReachesTheSetupOnLeavingItsField) {
    // Set without typing, so it is leaving the splitter field that gets this code checked. With 3
    // splitters the limit is 6 and it passes; with 2 the limit falls to 4 and it is reset.
    Zone(92, 5)->setText("6");
    TypeInto(Form().splitters, "3");
    PressTab();
    EXPECT_EQ(doc.GetSplitterCount(), 3);
    EXPECT_TRUE(recorder.Boxes().empty());
    TypeInto(Form().splitters, "2");
    PressTab();
    EXPECT_EQ(doc.GetSplitterCount(), 2);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{RangeText(92, 5, 6)});
    EXPECT_EQ(log.Entries(),
              (std::vector<std::string>{"OnKillfocusNoSplit", "OnKillfocusNoSplit"}));
}

struct BadCountCase {
    const char* typed;
    const char* prompt;
};

class BadSplitterCountTest : public ViewTest, public ::testing::WithParamInterface<BadCountCase> {};

TEST_P(BadSplitterCountTest, IsPromptedForAndNeverReachesTheSetup) {
    const BadCountCase& c = GetParam();
    // Out of range for the two splitters in the setup. A single box afterwards shows that the zone
    // checks do not run when the count is refused.
    Zone(91, 1)->setText("9");
    TypeInto(Form().splitters, c.typed);
    PressTab();
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, c.prompt);
    EXPECT_EQ(recorder.Boxes()[0].caption, kAppTitle);
    EXPECT_EQ(doc.GetSplitterCount(), 2);
    // The prompt names the field; the focus goes on as Tab took it.
    EXPECT_NE(QApplication::focusWidget(), Form().splitters);
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"OnKillfocusNoSplit"});
    recorder.Clear();
    view->UpdateSetupFromForm();
    EXPECT_EQ(doc.GetSplitterCount(), 2);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.prompt});
}

// 0 and 18 lie just outside the range and get the prompt with the limits. Empty text and
// 99999999999, too large for a 32-bit int, are not taken as integers and get the shorter one.
INSTANTIATE_TEST_SUITE_P(
    Counts, BadSplitterCountTest,
    ::testing::Values(
        BadCountCase{"0", "Number of Splitters: Please enter an integer between 1 and 17."},
        BadCountCase{"18", "Number of Splitters: Please enter an integer between 1 and 17."},
        BadCountCase{"", "Number of Splitters: Please enter an integer."},
        BadCountCase{"99999999999", "Number of Splitters: Please enter an integer."}));

TEST_F(ViewTest, AnEmptyZoneCodeStopsTheReadWithTheIntegerPrompt) {
    TypeInto(Zone(93, 1), "");
    PressTab();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please enter an integer."});
    ExpectFocusedAndSelected(Zone(93, 1));
}

// 5 is out of range, so a check started by either event would raise a box and clear the field. The
// events go straight to the field with Qt's reasons for a window change and a popup.
TEST_F(ViewTest, ABoxTakingTheFocusDoesNotRunTheChecksAgain) {
    TypeInto(Zone(91, 1), "5");
    QFocusEvent windowChange(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(Zone(91, 1), &windowChange);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(Zone(91, 1), &popup);
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_EQ(Zone(91, 1)->text(), "5");
}

TEST_F(ViewTest, SavingCopiesTheFormIntoTheSetup) {
    TypeInto(Form().labels[3], "Kitchen");
    TypeInto(Zone(94, 5), "72");
    TypeInto(Form().splitters, "4");
    Form().audioClass->setCurrentIndex(1);
    view->UpdateSetupFromForm();
    EXPECT_EQ(doc.GetGroupLabel(3), "Kitchen");
    EXPECT_EQ(doc.GetGroupZones(3)[4], 72);
    EXPECT_EQ(doc.GetSplitterCount(), 4);
    EXPECT_EQ(doc.GetAudioClass(), 1);
}

} // namespace

// Real modal boxes take the focus from the form and give it back when they close.
TEST_F(ViewTest, WithRealBoxesEachMessageShowsOnceAndTheFocusEndsInTheResetField) {
    // open() returns at once, so the box can be awaited and accepted inside the answer. If losing
    // the focus to it started the checks again, the recorder would count more than two boxes.
    recorder.SetAnswer([&](const BoxRequest& request) {
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(request.caption),
                        QString::fromStdString(request.text), QMessageBox::Ok, view.get());
        box.open();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        box.accept();
        return BoxAnswer::Ok;
    });
    // Both codes exceed 4 and lie in group 91, while the typing is in group 92. The focus must end
    // in the last field reset, not in the one left.
    doc.SetZoneCode(0, 0, 9);
    doc.SetZoneCode(0, 2, 9);
    doc.UpdateAllViews();
    TypeInto(Zone(92, 1), "1");
    PressTab();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Zone(91, 3); }));
    EXPECT_EQ(recorder.Boxes().size(), 2u);
    EXPECT_EQ(Zone(91, 1)->text(), "0");
    ExpectFocusedAndSelected(Zone(91, 3));
}
