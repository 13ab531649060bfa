/*
 * Walks the setup wizard through its Name, System Setup and Background Music pages, indexes 0 to
 * 2, and checks what reaches the setup. The pages' choices are staged while the wizard runs;
 * Finish writes them to the setup, and Cancel leaves the setup as it was. Most tests open the
 * sheet, move with the sheet's click methods, which can be refused by the page being left, and
 * then compare the setup, the staging flag and the recorded boxes. The last tests open the same
 * sheet without wizard mode, where OK applies the pages.
 */
#include "DialogsFixture.h"
#include "FileDialog.h"
#include "MyPropertySheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Key presses of any script (QTest's key clicks know ASCII only).
void TypeText(QWidget* widget, const QString& text) {
    // Sends one event for each UTF-16 unit, with the character carried as the event's text because
    // the key code is unknown. A character outside the basic plane would arrive as two halves; the
    // names used here have none.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

constexpr const char* kFdefaultMessage =
    "Cannot rename this setup as 'fdefault'.\nPlease enter a different name for this setup.";
// Compared as a whole, so the line break inside "Logical Zone Group" is part of what the box must
// show.
constexpr const char* kPagingQuestion =
    "Disabling Zone Paging i.e.Individual Zone, Fixed Zone Group, and Logical Zone\nGroup "
    "paging, results in system wide All-Call paging only. Continue anyway?";

class WizardTest : public DialogsFixture {
protected:
    // Wizard mode has to be set before the sheet opens; opened without it, the same sheet has tabs
    // and an OK button.
    void OpenWizard() {
        sheet.SetWizardMode();
        sheet.Open();
    }

    // These finders search the whole sheet and not just the active page, so a page's controls can
    // be read while another page is shown. WizardBackTest counts the zone boxes from the System
    // Setup page that way.
    QLineEdit* NameBox() { return Find<QLineEdit>(&sheet, "Setup name"); }
    QLineEdit* SplitterBox() {
        return Find<QLineEdit>(&sheet, "Please enter the number of splitters in this system :");
    }
    QComboBox* ClassList() {
        return Find<QComboBox>(&sheet,
                               "What audio class of wiring will this installation require?");
    }
    QComboBox* PagingList() {
        return Find<QComboBox>(&sheet, "Please choose from the following Zone Paging selections:");
    }
    // Zones count from 1 here but from 0 in the setup: the box of zone 3 stands for the flag
    // GetBgMusicZone(2).
    QCheckBox* ZoneBox(int zone) {
        return Find<QCheckBox>(&sheet, QStringLiteral("Zone %1 background music").arg(zone));
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(&sheet, name); }

    // From the Name page to the Background Music page with the given system choices.
    void GoToMusic(int audioClass, int splitters) {
        // Must start on the Name page with a name that Next accepts. A failed ASSERT leaves only
        // this helper, so the calling test goes on from whichever page is shown.
        sheet.ClickNext();
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        // The audio class value doubles as the row of the list, which holds CLASS_A first and
        // CLASS_B second.
        ClassList()->setCurrentIndex(audioClass);
        SplitterBox()->setText(QString::number(splitters));
        sheet.ClickNext();
        ASSERT_EQ(sheet.GetActiveIndex(), 2);
    }

    int EnabledZoneBoxes() {
        int enabled = 0;
        for (int zone = 1; zone <= kZoneCount; ++zone) {
            if (ZoneBox(zone)->isEnabled()) {
                // The enabled boxes must form one run from zone 1. If 1, 2 and 4 were enabled, the
                // count would be 2 on reaching zone 4 where 3 is expected, and the check would
                // fail.
                EXPECT_EQ(enabled, zone - 1) << "enabled boxes are not 01 onwards";
                ++enabled;
            }
        }
        return enabled;
    }

    // Built before SetUp() makes the fixture's setup current, so the values the tests prepare can
    // reach the pages only once the sheet is opened. It is destroyed before the fixture's members,
    // so the setup outlives it.
    CMyPropertySheet sheet;
};

TEST_F(WizardTest, FinishRenamesTheSetupAndKeepsItsZoneGroups) {
    const QTemporaryDir folder;
    const std::string base = folder.path().toStdString() + "/";
    setup.SetPathName(base + "site.pxc", false);
    setup.SetGroupLabel("Lobby", 0);
    // Code 7 fits the system chosen below, where 2 splitters of CLASS_B give 8 zones. A code that
    // no longer fitted would be reset to zero and reported in a box.
    setup.SetZoneCode(0, 0, 7);
    setup.SetModifiedFlag(false);
    // From here on, only the wizard's own change of path is counted.
    pathChanges.clear();

    OpenWizard();
    EXPECT_EQ(sheet.windowTitle(), "Property Sheet");
    EXPECT_EQ(NameBox()->text(), "site");
    EXPECT_EQ(sheet.focusWidget(), NameBox());
    EXPECT_EQ(NameBox()->selectedText(), "site");
    NameBox()->setText("north");
    GoToMusic(CLASS_B, 2);
    sheet.ClickFinish();

    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(setup.GetPathName(), base + "north.pxc");
    ASSERT_EQ(pathChanges.size(), 1u);
    // Not a recent file before it is saved.
    EXPECT_EQ(pathChanges[0], std::make_pair(base + "north.pxc", false));
    EXPECT_EQ(setup.GetGroupLabel(0), "Lobby");
    EXPECT_EQ(setup.GetGroupZones(0)[0], 7);
    EXPECT_EQ(setup.GetAudioClass(), CLASS_B);
    EXPECT_EQ(setup.GetSplitterCount(), 2);
    EXPECT_EQ(setup.GetZonePaging(), PAGING_ENABLED);
    EXPECT_EQ(setup.GetSilenceTimeout(), 10);
    EXPECT_EQ(setup.GetMaxPagingEnabled(), 1);
    EXPECT_EQ(setup.GetMaxPagingDuration(), 1);
    EXPECT_TRUE(setup.IsModified());
    // Finish updates the views once for all its changes together.
    EXPECT_EQ(viewUpdates, 1);
    EXPECT_EQ(g_wizardStaged, 0);
    // Finish changes the setup's path in memory only; no file is written under the new name.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(Boxes().empty());
}

// The setup's path before the wizard, the name the wizard suggests for it, the name typed over
// that, and the path after Finish. The strings are UTF-8.
struct NameCase {
    const char* path;
    const char* shownName;
    const char* typedName;
    const char* finishedPath;
};

class WizardNameTest : public WizardTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(WizardNameTest, NameIsSuggestedFromThePathAndFinishedWithPxc) {
    const NameCase& c = GetParam();
    setup.SetPathName(c.path, false);
    OpenWizard();
    EXPECT_EQ(NameBox()->text().toStdString(), c.shownName);
    NameBox()->setText(QString::fromUtf8(c.typedName));
    GoToMusic(CLASS_B, 1);
    sheet.ClickFinish();
    // A name without a folder is taken in the current folder, by its whole path; on Windows it
    // keeps no folder, and its first save asks where.
    const std::string finished = c.finishedPath;
    // front() needs a non-empty string, which holds because each row's finished path ends in
    // ".pxc".
    const std::string expected =
        finished.front() == '/' || kFirstSaveAsksWhere
            ? finished
            : QFile::encodeName(QDir::currentPath()).toStdString() + "/" + finished;
    EXPECT_EQ(setup.GetPathName(), expected);
}

// The suggestion is the file name less four characters, so "site.pxc" gives "site". "café" is four
// characters in five bytes and leaves nothing. When adding rows, note that a hex escape swallows
// any hex digits after it, so a letter from a to f straight after one needs a split literal.
INSTANTIATE_TEST_SUITE_P(
    Paths, WizardNameTest,
    ::testing::Values(NameCase{"/sites/site.pxc", "site", "north", "/sites/north.pxc"},
                      NameCase{"/sites/site.pxc", "site", "FDEFAULT", "/sites/FDEFAULT.pxc"},
                      NameCase{"/sites/site.pxc", "site", "fdefault1", "/sites/fdefault1.pxc"},
                      NameCase{"site.pxc", "site", "north", "north.pxc"},
                      // Names are file names (UTF-8), not 8-bit labels: été, Zürich, 東京.
                      NameCase{"/sites/a.pxc", "a", "b\xC3\xA9", "/sites/b\xC3\xA9.pxc"},
                      NameCase{"/sites/\xC3\xA9t\xC3\xA9.pxc", "\xC3\xA9t\xC3\xA9", "Z\xC3\xBCrich",
                               "/sites/Z\xC3\xBCrich.pxc"},
                      NameCase{"/\xC3\xA9t\xC3\xA9/\xE6\x9D\xB1\xE4\xBA\xAC.pxc",
                               "\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC",
                               "/\xC3\xA9t\xC3\xA9/\xE6\x9D\xB1\xE4\xBA\xAC.pxc"},
                      // The last four characters go, however many bytes they take.
                      NameCase{"/sites/caf\xC3\xA9", "", "x", "/sites/x.pxc"},
                      NameCase{"/sites/.pxc", "", "x", "/sites/x.pxc"},
                      NameCase{"", "", "new", "new.pxc"}));

// The typed text is read as Latin-1. Only a part of the message is compared, so its wording around
// that part may change freely.
struct RefusedNameCase {
    const char* typed;
    const char* reason; // a part of the box's text
};

class WizardRefusedNameTest : public WizardTest,
                              public ::testing::WithParamInterface<RefusedNameCase> {};

// Unlike "fdefault", which is refused when the box loses the focus, these names are refused by
// Next itself. Nothing is staged, and the whole name is selected so that typing replaces it.
TEST_P(WizardRefusedNameTest, NamesGivingAHiddenOrNoFileKeepTheNamePage) {
    const RefusedNameCase& c = GetParam();
    setup.SetPathName("/sites/site.pxc", false);
    OpenWizard();
    NameBox()->setText(QString::fromLatin1(c.typed));
    sheet.ClickNext();
    // Lets queued events run first, so that the focus and selection are read once they have
    // settled.
    QApplication::processEvents();

    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find(c.reason), std::string::npos) << Boxes()[0].text;
    EXPECT_EQ(Boxes()[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(sheet.focusWidget(), NameBox());
    EXPECT_EQ(NameBox()->selectedText(), NameBox()->text());
    EXPECT_EQ(g_wizardStaged, 0);
    EXPECT_EQ(setup.GetPathName(), "/sites/site.pxc");
}

// A name of blanks counts as empty, a leading dot is enough to make a name hidden, and a slash is
// refused at the start as well as in the middle.
INSTANTIATE_TEST_SUITE_P(
    Names, WizardRefusedNameTest,
    ::testing::Values(RefusedNameCase{"", "empty"}, RefusedNameCase{"   ", "empty"},
                      RefusedNameCase{".north", "hidden"}, RefusedNameCase{".", "hidden"},
                      RefusedNameCase{"north/wing", "'/'"}, RefusedNameCase{"/north", "'/'"}));

// A file of another setup under the new name is replaced only when the user says so.
class WizardOverwriteTest : public WizardTest {
protected:
    // The base SetUp() must run first because it sets the path that is replaced here. Both files
    // exist before the wizard opens: site.pxc is the setup's own and north.pxc stands for another
    // setup's. A failed ASSERT here or in Touch() keeps the test body from running.
    void SetUp() override {
        WizardTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        setup.SetPathName(Path("site.pxc"), false);
        Touch("site.pxc");
        Touch("north.pxc");
        OpenWizard();
    }
    std::string Path(const char* name) const {
        return m_folder.filePath(QString::fromLatin1(name)).toStdString();
    }
    // Leaves an empty file, which is enough since only its existence matters; the QFile closes it
    // when it goes out of scope.
    void Touch(const char* name) const {
        QFile file(QString::fromStdString(Path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The name is given without its extension, so "north" meets the existing north.pxc. The sheet
    // is still open afterwards if the question was answered with No.
    void FinishAs(const char* name) {
        NameBox()->setText(QString::fromLatin1(name));
        GoToMusic(CLASS_B, 1);
        sheet.ClickFinish();
    }

    QTemporaryDir m_folder;
};

TEST_F(WizardOverwriteTest, AnotherSetupsFileAsksAndYesFinishes) {
    // The answer has to be queued before Finish, because the question is asked while ClickFinish()
    // runs. The fixture counts a question without a queued answer as a test failure.
    boxRecorder.Queue(BoxAnswer::Yes);
    FinishAs("north");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "The file north.pxc already exists.\nReplace it when this setup is "
                               "saved?");
    EXPECT_EQ(Boxes()[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(Boxes()[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(setup.GetPathName(), Path("north.pxc"));
}

TEST_F(WizardOverwriteTest, NoReturnsToTheNamePageKeepingTheChoices) {
    boxRecorder.Queue(BoxAnswer::No);
    NameBox()->setText("north");
    GoToMusic(CLASS_B, 1);
    ZoneBox(3)->setChecked(false);
    sheet.ClickFinish();

    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.focusWidget(), NameBox());
    EXPECT_EQ(setup.GetPathName(), Path("site.pxc"));
    EXPECT_FALSE(setup.IsModified());

    // No file south.pxc exists, so this Finish asks nothing and the count of boxes stays at 1.
    // Going forward again must show zone 3 still cleared and its neighbour, zone 4, still checked.
    NameBox()->setText("south");
    GoToMusic(CLASS_B, 1);
    EXPECT_FALSE(ZoneBox(3)->isChecked());
    EXPECT_TRUE(ZoneBox(4)->isChecked());
    sheet.ClickFinish();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(setup.GetPathName(), Path("south.pxc"));
}

// site.pxc exists on disk as well, so existence alone does not raise the question: the path must
// also differ from the setup's present one.
TEST_F(WizardOverwriteTest, TheOpenSetupsOwnFileAsksNothing) {
    FinishAs("site");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(setup.GetPathName(), Path("site.pxc"));
}

// A name left in the box, the reason its focus-out event carries, and whether the name must be
// refused.
struct FocusCase {
    const char* name;
    Qt::FocusReason reason;
    bool refused;
};

class WizardFdefaultTest : public WizardTest, public ::testing::WithParamInterface<FocusCase> {};

// Only Tab and the mouse count here as the user leaving the box; switching windows or opening a
// popup does not. The comparison is exact, so capitals, an added digit or a leading blank make the
// name acceptable.
TEST_P(WizardFdefaultTest, OnlyFdefaultItselfIsRefusedWhenTheUserLeavesTheBox) {
    const FocusCase& c = GetParam();
    OpenWizard();
    QLineEdit* box = NameBox();
    box->setText(c.name);
    // Takes the focus off the box, so that finding it there again later shows that the refusal
    // brought it back. The event sent next carries the reason under test.
    Button("Next")->setFocus();
    LoseFocus(box, c.reason);
    QApplication::processEvents();

    if (!c.refused) {
        EXPECT_TRUE(Boxes().empty());
        return;
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, kFdefaultMessage);
    EXPECT_EQ(Boxes()[0].icon, BoxIcon::None);
    EXPECT_EQ(Boxes()[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(sheet.focusWidget(), box);
    EXPECT_EQ(box->selectedText(), "fdefault");
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, WizardFdefaultTest,
                         ::testing::Values(FocusCase{"fdefault", Qt::TabFocusReason, true},
                                           FocusCase{"fdefault", Qt::MouseFocusReason, true},
                                           FocusCase{"FDEFAULT", Qt::TabFocusReason, false},
                                           FocusCase{"fdefault1", Qt::TabFocusReason, false},
                                           FocusCase{" fdefault", Qt::TabFocusReason, false},
                                           FocusCase{"fdefault", Qt::ActiveWindowFocusReason,
                                                     false},
                                           FocusCase{"fdefault", Qt::PopupFocusReason, false}));

TEST_F(WizardTest, NameBoxTakesWhatFitsInAnyScript) {
    OpenWizard();
    const QValidator* validator = NameBox()->validator();
    ASSERT_NE(validator, nullptr);
    // Takes the text by value because validate() wants a non-const reference and may change it.
    const auto check = [validator](QString text) {
        int position = 0;
        return validator->validate(text, position);
    };
    EXPECT_EQ(check("north"), QValidator::Acceptable);
    EXPECT_EQ(check(QString::fromLatin1("b\xe9")), QValidator::Acceptable);
    EXPECT_EQ(check(QStringLiteral("b\u0100")), QValidator::Acceptable);
    // Too much text is Invalid and not merely Intermediate, so a line edit turns down the
    // keystroke that would lead to it.
    EXPECT_EQ(check(QString(400, QLatin1Char('W'))), QValidator::Invalid);
    for (const char* name : {"Z\xC3\xBCrich", "\xE6\x9D\xB1\xE4\xBA\xAC"}) {
        NameBox()->clear();
        // Typed as key presses because those pass through the validator; setText() would put the
        // name in even if the validator refused it.
        TypeText(NameBox(), QString::fromUtf8(name));
        EXPECT_EQ(NameBox()->text().toStdString(), name);
    }
}

// The second loss of focus comes before the box has the focus back, so it adds no message.
// Processing the events returns the focus, and the next loss is reported again: the count goes 1,
// 1, 2.
TEST_F(WizardTest, FdefaultBoxIsNotRaisedAgainUntilTheFocusIsBack) {
    OpenWizard();
    QLineEdit* box = NameBox();
    box->setText("fdefault");
    LoseFocus(box, Qt::TabFocusReason);
    LoseFocus(box, Qt::OtherFocusReason);
    EXPECT_EQ(Boxes().size(), 1u);
    QApplication::processEvents();
    LoseFocus(box, Qt::TabFocusReason);
    EXPECT_EQ(Boxes().size(), 2u);
}

// The refusal hangs on the box losing the focus, not on Next. The name is set by code and the test
// sends no focus-out event, so Next stages it and moves on.
TEST_F(WizardTest, NextDoesNotRepeatTheFdefaultCheck) {
    OpenWizard();
    NameBox()->setText("fdefault");
    sheet.ClickNext();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(g_newSetupName, "fdefault");
    EXPECT_TRUE(Boxes().empty());
}

// isHidden() tells whether the button itself was hidden, whatever the state of its parents. Back
// is only disabled on the first page, while the last page hides Next and shows Finish as the
// default button.
TEST_F(WizardTest, PagesAskForTheirButtons) {
    OpenWizard();
    EXPECT_FALSE(Button("Back")->isEnabled());
    EXPECT_TRUE(Button("Next")->isEnabled());
    EXPECT_TRUE(Button("Finish")->isHidden());
    EXPECT_TRUE(Button("OK")->isHidden());
    EXPECT_TRUE(Button("Apply")->isHidden());
    sheet.ClickNext();
    EXPECT_TRUE(Button("Back")->isEnabled());
    EXPECT_TRUE(Button("Next")->isEnabled());
    sheet.ClickNext();
    EXPECT_TRUE(Button("Back")->isEnabled());
    EXPECT_TRUE(Button("Next")->isHidden());
    EXPECT_FALSE(Button("Finish")->isHidden());
    EXPECT_TRUE(Button("Finish")->isDefault());
}

// The setup is given the opposite class and paging and another count, so the page would show it if
// it read any of them from the setup.
TEST_F(WizardTest, SystemPageStartsFromItsDefaultsWhateverTheSetupHolds) {
    setup.SetAudioClass(CLASS_A);
    setup.SetSplitterCount(9);
    setup.SetZonePaging(PAGING_DISABLED);
    OpenWizard();
    sheet.ClickNext();
    EXPECT_EQ(ClassList()->count(), 2);
    EXPECT_EQ(ClassList()->itemText(0), "CLASS_A");
    EXPECT_EQ(ClassList()->itemText(1), "CLASS_B");
    EXPECT_EQ(PagingList()->itemText(0), "ENABLED");
    EXPECT_EQ(PagingList()->itemText(1), "DISABLED");
    EXPECT_EQ(ClassList()->currentIndex(), CLASS_B);
    EXPECT_EQ(PagingList()->currentIndex(), PAGING_ENABLED);
    EXPECT_EQ(SplitterBox()->text(), "1");
    EXPECT_EQ(sheet.focusWidget(), ClassList());
    EXPECT_EQ(NextTabStop(ClassList()), SplitterBox());
    EXPECT_EQ(NextTabStop(SplitterBox()), PagingList());
}

struct SplitterCase {
    const char* typed;
    bool accepted;
    std::string message;
};

class WizardSplitterTest : public WizardTest, public ::testing::WithParamInterface<SplitterCase> {};

TEST_P(WizardSplitterTest, NumberOfSplittersMustBeOneToSeventeen) {
    const SplitterCase& c = GetParam();
    OpenWizard();
    sheet.ClickNext();
    SplitterBox()->setText(c.typed);
    sheet.ClickNext();
    if (c.accepted) {
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        EXPECT_TRUE(Boxes().empty());
        return;
    }
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.message);
    EXPECT_EQ(sheet.focusWidget(), SplitterBox());
    // The refused text stays in the box and is selected as a whole, ready to be typed over.
    EXPECT_EQ(SplitterBox()->selectedText(), SplitterBox()->text());
}

// The twenty-digit number does not fit even in 64 bits, so it gets the prompt for an integer, as
// the empty box does. Numbers that can be read but lie outside 1 to 17 get the range prompt.
INSTANTIATE_TEST_SUITE_P(
    Limits, WizardSplitterTest,
    ::testing::Values(SplitterCase{"0", false, RangePromptText(1, 17)}, SplitterCase{"1", true, ""},
                      SplitterCase{"17", true, ""},
                      SplitterCase{"18", false, RangePromptText(1, 17)},
                      SplitterCase{"", false, IntegerPromptText()},
                      SplitterCase{"99999999999999999999", false, IntegerPromptText()}));

// Back checks the page as Next does, so an invalid number cannot be left behind in either
// direction.
TEST_F(WizardTest, BackWithAnInvalidNumberStaysOnSystemSetup) {
    OpenWizard();
    sheet.ClickNext();
    SplitterBox()->setText("0");
    sheet.ClickBack();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, RangePromptText(1, 17));
}

// The arrows reach one below the smallest accepted number. From 1, Down gives 0 and then stays at
// 0; from 16, Up gives 17 and then stays there. A 0 reached this way is refused only on leaving
// the page.
TEST_F(WizardTest, ArrowsStepTheNumberWithinZeroToSeventeen) {
    OpenWizard();
    sheet.ClickNext();
    QLineEdit* box = SplitterBox();
    PressKey(box, Qt::Key_Down);
    EXPECT_EQ(box->text(), "0");
    PressKey(box, Qt::Key_Down);
    EXPECT_EQ(box->text(), "0");
    box->setText("16");
    PressKey(box, Qt::Key_Up);
    PressKey(box, Qt::Key_Up);
    EXPECT_EQ(box->text(), "17");
    Find<QAbstractButton>(&sheet, "Number of splitters arrows down")->click();
    EXPECT_EQ(box->text(), "16");
}

struct ZoneCountCase {
    int audioClass;
    int splitters;
    int enabled;
};

class WizardZoneCountTest : public WizardTest,
                            public ::testing::WithParamInterface<ZoneCountCase> {};

// A splitter gives 2 zones in CLASS_A and 4 in CLASS_B, so 3 splitters enable 6 or 12 boxes and 17
// enable 34 or 68. The disabled boxes stay checked, and Finish stores their flags too.
TEST_P(WizardZoneCountTest, StagedSystemDecidesTheEnabledBoxesAndFinishWritesAll68) {
    const ZoneCountCase& c = GetParam();
    OpenWizard();
    GoToMusic(c.audioClass, c.splitters);
    EXPECT_EQ(EnabledZoneBoxes(), c.enabled);
    for (int zone = 1; zone <= kZoneCount; ++zone)
        EXPECT_TRUE(ZoneBox(zone)->isChecked()) << zone;
    sheet.ClickFinish();
    // The round brackets make kZoneCount elements of value 1; braces would make a list of two
    // numbers.
    EXPECT_EQ(BgMusic(), std::vector<std::int32_t>(kZoneCount, 1));
    EXPECT_EQ(setup.GetAudioClass(), c.audioClass);
    EXPECT_EQ(setup.GetSplitterCount(), c.splitters);
}

INSTANTIATE_TEST_SUITE_P(Systems, WizardZoneCountTest,
                         ::testing::Values(ZoneCountCase{CLASS_A, 3, 6},
                                           ZoneCountCase{CLASS_B, 3, 12},
                                           ZoneCountCase{CLASS_A, 17, 34},
                                           ZoneCountCase{CLASS_B, 17, 68}));

struct BackCase {
    int splittersBefore;
    int splittersAfter;
    int enabledAfter;
};

class WizardBackTest : public WizardTest, public ::testing::WithParamInterface<BackCase> {};

// Clears some zones, goes back, changes the splitters and comes forward again. With 17 splitters
// lowered to 1, zones 40 and 68 end up disabled but still cleared, and Finish writes 0 for them.
TEST_P(WizardBackTest, BackKeepsTheSelectionsAndOnlyChangesWhichBoxesAreEnabled) {
    const BackCase& c = GetParam();
    OpenWizard();
    GoToMusic(CLASS_B, c.splittersBefore);
    std::vector<int> cleared;
    for (int zone : {2, 4, 40, 68}) {
        // Clicks only enabled boxes, since click() does nothing on a disabled one. With CLASS_B, 1
        // splitter reaches zone 4, so only zones 2 and 4 are cleared; 17 reach all four.
        if (zone <= 4 * c.splittersBefore) {
            ZoneBox(zone)->click();
            cleared.push_back(zone);
        }
    }
    sheet.ClickBack();
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    // Going back enables all the boxes again; the limit is applied anew when Next enters the music
    // page.
    EXPECT_EQ(EnabledZoneBoxes(), kZoneCount);
    SplitterBox()->setText(QString::number(c.splittersAfter));
    sheet.ClickNext();
    ASSERT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_EQ(EnabledZoneBoxes(), c.enabledAfter);
    std::vector<std::int32_t> expected(kZoneCount, 1);
    for (int zone : cleared) {
        EXPECT_FALSE(ZoneBox(zone)->isChecked()) << zone;
        expected[static_cast<std::size_t>(zone - 1)] = 0;
    }
    sheet.ClickFinish();
    EXPECT_EQ(BgMusic(), expected);
    EXPECT_EQ(setup.GetSplitterCount(), c.splittersAfter);
}

INSTANTIATE_TEST_SUITE_P(Splitters, WizardBackTest,
                         ::testing::Values(BackCase{17, 1, 4}, BackCase{1, 17, 68},
                                           BackCase{3, 3, 12}));

// The value shown serves both as the list's row and as the setting expected in the setup after
// Finish.
struct PagingCase {
    BoxAnswer answer;
    int shown;
};

class WizardPagingTest : public WizardTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(WizardPagingTest, DisablingZonePagingAsksFirst) {
    const PagingCase& c = GetParam();
    // The setup starts disabled, so in the case answered with No the enabled value found at the
    // end must have been written by the wizard.
    setup.SetZonePaging(PAGING_DISABLED);
    OpenWizard();
    sheet.ClickNext();
    boxRecorder.Queue(c.answer);
    // The list opens on ENABLED, so Down moves it to DISABLED and raises the question. No puts the
    // list back on ENABLED.
    PressKey(PagingList(), Qt::Key_Down);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, kPagingQuestion);
    EXPECT_EQ(Boxes()[0].icon, BoxIcon::Question);
    EXPECT_EQ(Boxes()[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(PagingList()->currentIndex(), c.shown);
    sheet.ClickNext();
    sheet.ClickFinish();
    EXPECT_EQ(setup.GetZonePaging(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Answers, WizardPagingTest,
                         ::testing::Values(PagingCase{BoxAnswer::No, PAGING_ENABLED},
                                           PagingCase{BoxAnswer::Yes, PAGING_DISABLED}));

// Down raises the one question, answered with Yes; Up returns to ENABLED without a second one, so
// the count stays at 1.
TEST_F(WizardTest, ChoosingEnabledAsksNothing) {
    OpenWizard();
    sheet.ClickNext();
    boxRecorder.Queue(BoxAnswer::Yes);
    PressKey(PagingList(), Qt::Key_Down);
    PressKey(PagingList(), Qt::Key_Up);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(PagingList()->currentIndex(), PAGING_ENABLED);
}

// Steps through the wizard before pressing Cancel: 'n' Next, 'b' Back, 'c' clicks a zone box.
class WizardCancelTest : public WizardTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WizardCancelTest, CancelLeavesTheSetupUntouched) {
    setup.SetPathName("/sites/site.pxc", false);
    // Class, splitters and one music flag differ from what the wizard starts with, so a value
    // written despite Cancel would show up in the comparison.
    SetSystem(CLASS_A, 5);
    setup.SetBgMusicZone(3, 1);
    setup.SetModifiedFlag(false);
    pathChanges.clear();
    const std::vector<std::int32_t> flags = BgMusic();
    const std::vector<std::int32_t> settings = setup.m_settings;

    OpenWizard();
    NameBox()->setText("north");
    // A character other than 'n' and 'b' clicks the first zone box, so 'c' belongs after two Next
    // steps, when the music page is shown.
    for (const char* step = GetParam(); *step; ++step) {
        if (*step == 'n')
            sheet.ClickNext();
        else if (*step == 'b')
            sheet.ClickBack();
        else
            ZoneBox(1)->click();
    }
    sheet.ClickCancel();

    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(g_wizardStaged, 0);
    EXPECT_EQ(setup.GetPathName(), "/sites/site.pxc");
    EXPECT_TRUE(pathChanges.empty());
    EXPECT_EQ(setup.m_settings, settings);
    EXPECT_EQ(BgMusic(), flags);
    EXPECT_FALSE(setup.IsModified());
    EXPECT_EQ(viewUpdates, 0);
}

// The steps cancel from each of the three pages, after a changed zone box, and after going back.
// "nnbbnn" walks to the last page, back to the first and forward again before it cancels.
INSTANTIATE_TEST_SUITE_P(Steps, WizardCancelTest,
                         ::testing::Values("", "n", "nn", "nnc", "nncb", "nnbn", "nnbbnn"));

} // namespace

namespace {

// Without wizard mode the setup sheet is a tabbed sheet whose OK applies every opened page.
TEST_F(WizardTest, SheetWithoutWizardModeAppliesTheOpenedPages) {
    setup.SetPathName("/sites/site.pxc", false);
    sheet.Open();
    EXPECT_TRUE(Button("Next")->isHidden());
    NameBox()->setText("north");
    ASSERT_TRUE(sheet.SetActivePage(1));
    SplitterBox()->setText("0");
    // The 0 keeps the sheet on System Setup, so the music page is not reached in this test.
    EXPECT_FALSE(sheet.SetActivePage(2));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, RangePromptText(1, 17));
    SplitterBox()->setText("4");
    ClassList()->setCurrentIndex(CLASS_A);
    sheet.ClickOk();

    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(setup.GetPathName(), "/sites/north.pxc");
    EXPECT_EQ(setup.GetAudioClass(), CLASS_A);
    EXPECT_EQ(setup.GetSplitterCount(), 4);
    EXPECT_EQ(setup.GetZonePaging(), PAGING_ENABLED);
    EXPECT_EQ(setup.GetSilenceTimeout(), 10);
    // The wizard's Finish updates the views once; here two pages have been opened and there are
    // two updates.
    EXPECT_EQ(viewUpdates, 2);
    // The music page was not opened, so its boxes, all checked at the start, are not written and
    // the flags stay 0.
    EXPECT_EQ(BgMusic(), std::vector<std::int32_t>(kZoneCount, 0));
}

// Lowering the installation under codes the form holds is said at once, whichever page did it.
TEST_F(WizardTest, FinishAndApplySayWhichZoneCodesNoLongerFit) {
    const QTemporaryDir folder;
    // Both rounds use the same sheet. The tabbed round comes first because OpenWizard() turns
    // wizard mode on and nothing here turns it off again.
    for (const bool wizard : {false, true}) {
        SCOPED_TRACE(wizard ? "wizard Finish" : "System Setup Apply");
        setup.SetPathName(folder.path().toStdString() + "/site.pxc", false);
        setup.SetAudioClass(CLASS_A);
        setup.SetSplitterCount(2);
        // One splitter in CLASS_A leaves 2 zones, so 3 and 5 no longer fit; 72 is reported as
        // well, while 71 and 1 are kept. The list needs one entry for each of the kComponentCount
        // components, which the message numbers from 1.
        const int codes[] = {3, 5, 72, 71, 1};
        for (int c = 0; c < kComponentCount; ++c)
            setup.SetZoneCode(0, c, codes[c]);
        // Drops the message of the round before, so that each round expects exactly one.
        boxRecorder.Clear();
        if (wizard) {
            OpenWizard();
            GoToMusic(CLASS_A, 1);
            sheet.ClickFinish();
        } else {
            sheet.Open();
            ASSERT_TRUE(sheet.SetActivePage(1));
            SplitterBox()->setText("1");
            ClassList()->setCurrentIndex(CLASS_A);
            sheet.ClickOk();
        }
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].icon, BoxIcon::Exclamation);
        EXPECT_EQ(Boxes()[0].text,
                  "These zone codes no longer fit the Number of Splitters and the Audio Class "
                  "of wiring:\n"
                  "Logical Zone Group 91, component 1: Zone Code 3 is out of range.\n"
                  "Logical Zone Group 91, component 2: Zone Code 5 is out of range.\n"
                  "Logical Zone Group 91, component 3: Zone Code 72 is out of range.\n"
                  "They have been set to zero; Edit > Undo brings them back.");
        // Reset in the setup at once, so that the form's checks find nothing left to reset.
        const std::uint8_t* zones = setup.GetGroupZones(0);
        // The brackets around the expected vector are needed: without them the preprocessor would
        // take the commas between its braces as separating macro arguments.
        EXPECT_EQ(std::vector<int>(zones, zones + kComponentCount),
                  (std::vector<int>{0, 0, 0, 71, 1}));
        EXPECT_TRUE(setup.IsModified());
    }
}

} // namespace
