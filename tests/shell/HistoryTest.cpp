/*
 * Tests the undo history of the setup editor through the running main window: changes are made by
 * key strokes, menu commands, modal sheets and a simulated link answer, then undone and redone.
 * The fixture opens a setup file, fills one grid row and takes that as the unmodified starting
 * point. Helpers answer sheets from inside their modal loop and type into fields as a user would.
 * The checks compare the view's values, the document's modified flag, the Edit menu text, the
 * window title and the recorded message boxes, since these must agree after a step. Several tests
 * run a table of cases on one document, so a case starts from what the previous one left.
 */
#include "ConfigExchange.h"
#include "ConfigResponseBody.h"
#include "FileDialog.h"
#include "LinkMessage.h"
#include "MainFrm.h"
#include "NewSetupChecks.h"
#include "PropertySheet.h"
#include "ProtocolCodes.h"
#include "PxcconfigView.h"
#include "RecentFileList.h"
#include "SetupValues.h"
#include "ShellTestSupport.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A complete configuration answer with this status, as the link queues it.
void ReceiveConfiguration(std::uint8_t status) {
    Response response;
    response.status = status;
    Bytes block = response.Body();
    // The length byte counts the body alone: both arguments are evaluated before the insertion, so
    // a body of 10 bytes gives a block of 11 whose first byte is 10.
    block.insert(block.begin(), static_cast<std::uint8_t>(block.size()));
    // The view is built on the block's own memory, so the block must outlive this call.
    ProcessConfigResp(LinkMessageView{block.data()});
}

class HistoryTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The file has to exist before Start, which opens it. "Default" becomes the label of group
        // 0, which the revert test expects to get back.
        WriteSetup("setup.pxc", "Default");
        ASSERT_TRUE(Start());
        // Codes in the grid, so that clearing them changes something; as opened.
        for (int c = 0; c < 4; ++c)
            Doc().SetZoneCode(2, c, c + 1);
        // The codes were set in the document directly, so the views must be told before the form
        // shows them.
        Doc().UpdateAllViews();
        View().OnInitialUpdate();
        // Last, because setting the codes counts as a change; from here a set flag can only come
        // from the test itself.
        Doc().SetModifiedFlag(false);
    }
    CPxcconfigDoc& Doc() { return *m_app->Setup(); }
    CPxcconfigView& View() { return *Frame()->GetActiveView(); }
    const CFormControls& Form() { return View().Controls(); }
    QAction* Command(int id) { return Frame()->Command(id); }

    // Runs the command while a sheet it opens is answered by `answer`, once.
    void WithSheet(int command, const std::function<void(CPropertySheet&)>& answer) {
        // Lives on this stack frame and is captured by reference, which works because the timer,
        // and with it the connection, ends with this function.
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
            if (sheet && !answered) {
                // Set before the answer runs: a click in the sheet may process events, and a
                // further tick must not answer the same sheet a second time.
                answered = true;
                answer(*sheet);
            }
        });
        poll.start(10);
        // Returns only when the sheet has closed, so the polling has to be running already; its
        // ticks arrive through the sheet's own event loop.
        Command(command)->trigger();
        poll.stop();
        // A failed ASSERT leaves this helper only, not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(answered) << command;
    }
    void Type(QLineEdit* field, const char* text) {
        field->setFocus(Qt::MouseFocusReason);
        // With the old text selected, the first key replaces it. An empty text would type nothing
        // and so leave the field as it was.
        field->selectAll();
        // Real key events, not setText, so that the edit reaches the history the way a user's
        // typing does.
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
};

} // namespace

TEST_F(HistoryTest, EachChangeIsOneStepThatUndoPutsBackAndRedoRepeats) {
    struct Case {
        const char* name; // as the Edit menu names the step
        std::function<void()> change;
    };
    // Order matters, because the redo at the end of a case leaves its change in place. Clearing,
    // for instance, finds the codes 1 to 4 from the fixture and the 17 typed by the first case.
    const Case cases[] = {
        {"Typing", [&] { Type(Form().ZoneCode(4, 1), "17"); }},
        {"Typing", [&] { Type(Form().labels[3], "Bar"); }},
        {"Clear Logical Zones", [&] { Command(IDC_CLEAR_ALL)->trigger(); }},
        {"Get Configuration", [] { ReceiveConfiguration(0); }},
        {"New Setup",
         [&] {
             WithSheet(ID_FILE_NEW, [](CPropertySheet& sheet) {
                 sheet.ClickNext();
                 sheet.ClickNext();
                 sheet.ClickFinish();
             });
         }},
        {"Background Music",
         [&] {
             WithSheet(ID_ZONESETUPS_BACKGROUNDMUSIC, [](CPropertySheet& sheet) {
                 // Toggles the third check box; the sheet must have at least three, since value(2)
                 // yields a null pointer otherwise.
                 sheet.findChildren<QCheckBox*>().value(2)->click();
                 sheet.ClickOk();
             });
         }},
        {"Options",
         [&] {
             WithSheet(ID_ZONESETUP_OPTIONS, [](CPropertySheet& sheet) {
                 auto* timeout = sheet.findChild<QLineEdit*>();
                 // Has to differ from the timeout in force, or the step would change nothing and
                 // the ASSERT_NE below would stop the test.
                 timeout->setText(QStringLiteral("25"));
                 sheet.ClickOk();
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case with an empty history, as after opening a file, though the values of the
        // previous case stay.
        View().OnInitialUpdate();
        Doc().SetModifiedFlag(false);
        const SetupValues before = View().CurrentValues();
        EXPECT_FALSE(Command(ID_EDIT_UNDO)->isEnabled());
        c.change();
        const SetupValues after = View().CurrentValues();
        // Without a real difference, the comparisons after undo and redo would pass and prove
        // nothing.
        ASSERT_NE(after, before);
        EXPECT_TRUE(Doc().IsModified());
        ASSERT_TRUE(Command(ID_EDIT_UNDO)->isEnabled());
        EXPECT_EQ(Command(ID_EDIT_UNDO)->text(), QStringLiteral("&Undo %1").arg(c.name));

        Command(ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(View().CurrentValues(), before);
        // Back where the setup was opened: nothing to save.
        EXPECT_FALSE(Doc().IsModified());
        // The expected texts come from the document, so this holds for whichever case ran: undo
        // must have refreshed the form and not just the data.
        EXPECT_EQ(Form().ZoneCode(4, 1)->text(), QString::number(Doc().GetGroupZones(4)[1]));
        EXPECT_EQ(Form().labels[3]->text().toStdString(), Doc().GetGroupLabel(3));
        // One undo used up the whole history, so the change was a single step even where it
        // touched many fields.
        EXPECT_FALSE(Command(ID_EDIT_UNDO)->isEnabled());
        ASSERT_TRUE(Command(ID_EDIT_REDO)->isEnabled());

        Command(ID_EDIT_REDO)->trigger();
        EXPECT_EQ(View().CurrentValues(), after);
        EXPECT_TRUE(Doc().IsModified());
    }
}

TEST_F(HistoryTest, TypingIsOneStepPerVisitOfAFieldAndCtrlZInAFieldIsTheWindowsUndo) {
    // Keyboard focus and shortcuts need an active window, and activation is asynchronous, hence
    // the wait.
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    Type(Form().labels[1], "Terrace");
    Type(Form().labels[2], "P");
    // Sent without Type, so focus stays and nothing is selected: the "o" is appended and joins the
    // step begun with "P".
    QTest::keyClicks(Form().labels[2], "o");
    // Left and come back to: its next typing is a step of its own.
    Form().labels[3]->setFocus(Qt::TabFocusReason);
    // The history now holds three steps: "Terrace", "Po" and "Pool". The first Ctrl+Z therefore
    // gives "Po" and the second the empty label, while "Terrace" stays untouched.
    Type(Form().labels[2], "Pool");
    QTest::keyClick(Form().labels[2], Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form().labels[2]->text(), "Po");
    QTest::keyClick(Form().labels[2], Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form().labels[2]->text(), "");
    EXPECT_EQ(Form().labels[1]->text(), "Terrace");
    QTest::keyClick(Form().labels[2], Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Form().labels[2]->text(), "Po");
}

TEST_F(HistoryTest, SavingMakesTheSavedStateTheUnmodifiedOne) {
    Type(Form().labels[4], "Spa");
    ASSERT_TRUE(Frame()->Files().OnFileSave());
    EXPECT_FALSE(Doc().IsModified());
    // The saved state lies after the typing step, so undoing moves away from it and sets the flag;
    // redo returns to it and clears the flag.
    Command(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(Doc().IsModified());
    Command(ID_EDIT_REDO)->trigger();
    EXPECT_FALSE(Doc().IsModified());
}

// Whatever changed the setup, saving it leaves nothing unsaved: the flag, the title's mark and
// the Edit menu agree, and the change is still the step to undo.
TEST_F(HistoryTest, SavingAfterAnyChangeClearsTheUnsavedMark) {
    const QString table = Folder() + QStringLiteral("/plan.csv");
    QFile plan(table);
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    // The data row fills only the group and label columns and leaves out the five zones.
    plan.write("group,label,zone1,zone2,zone3,zone4,zone5\r\n93,Gym\r\n");
    // Closed before any case runs, so that the rows are on disk when the import reads them.
    plan.close();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"Typing", [&] { Type(Form().labels[4], "Spa"); }},
        {"Get Configuration", [] { ReceiveConfiguration(0); }},
        {"New Setup",
         [&] {
             WithSheet(ID_FILE_NEW, [](CPropertySheet& sheet) {
                 sheet.ClickNext();
                 sheet.ClickNext();
                 sheet.ClickFinish();
             });
         }},
        {"Import from Spreadsheet",
         [&] {
             SetFileDialogAnswer(
                 [&](QWidget*, const FileDialogRequest&, const QString&) { return table; });
             Command(ID_FILE_IMPORT_SPREADSHEET)->trigger();
             SetFileDialogAnswer({});
         }},
    };
    // Nothing is reset between cases: each begins at the state the previous one saved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        ASSERT_TRUE(Doc().IsModified());
        // A setup begun by the wizard has no name yet: Save asks for one.
        SetFileDialogAnswer([&](QWidget*, const FileDialogRequest&, const QString&) {
            return Folder() + QStringLiteral("/setup.pxc");
        });
        // Kept in a variable so that the dialog answer is removed before the ASSERT can leave the
        // test.
        const bool saved = Frame()->Files().OnFileSave();
        SetFileDialogAnswer({});
        ASSERT_TRUE(saved);
        EXPECT_FALSE(Doc().IsModified());
        EXPECT_FALSE(Frame()->windowTitle().contains(QLatin1Char('*')))
            << Frame()->windowTitle().toStdString();
        EXPECT_EQ(Command(ID_EDIT_UNDO)->text(), QStringLiteral("&Undo %1").arg(c.name));
        // Saving must not have dropped the step: undo leaves the saved state and redo comes back
        // to it.
        Command(ID_EDIT_UNDO)->trigger();
        EXPECT_TRUE(Doc().IsModified());
        Command(ID_EDIT_REDO)->trigger();
        EXPECT_FALSE(Doc().IsModified());
    }
}

TEST_F(HistoryTest, RevertAndChoosingTheOpenFileAgainAskWithNoAsDefault) {
    struct Case {
        const char* name;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"Revert to Saved", [&] { Command(ID_FILE_REVERT)->trigger(); }},
        {"the open file chosen again", [&] { Frame()->Files().OnOpenRecentFile(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type(Form().labels[0], "Changed");
        // Drops the boxes of the previous case, so that the count of one below refers to this
        // command alone.
        m_boxes.Clear();
        m_boxes.Queue(BoxAnswer::No);
        c.command();
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_TRUE(m_boxes.Boxes()[0].defaultNo);
        EXPECT_EQ(Form().labels[0]->text(), "Changed");
        EXPECT_TRUE(Doc().IsModified());

        // The refused command kept the edit, so the same command asks again about the same change.
        m_boxes.Queue(BoxAnswer::Yes);
        c.command();
        EXPECT_EQ(Doc().GetGroupLabel(0), "Default");
        EXPECT_EQ(Form().labels[0]->text(), "Default");
        EXPECT_FALSE(Doc().IsModified());
        // Reading the file again also empties the history; the discarded edit can't be brought
        // back by undo.
        EXPECT_FALSE(Command(ID_EDIT_UNDO)->isEnabled());
    }
    // Unchanged, the open file chosen again is simply read again, and there is nothing to revert.
    m_boxes.Clear();
    EXPECT_TRUE(Frame()->Files().OnOpenRecentFile(0));
    EXPECT_FALSE(Frame()->Files().OnFileRevert());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(HistoryTest, EveryQuestionWhoseYesOverwritesDefaultsToNo) {
    QFile other(Folder() + "/north.pxc");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // An empty file is enough, as the question depends on the path being taken and No leaves the
    // file unread.
    other.close();
    struct Case {
        const char* question;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"already exists.\nReplace it when this setup is saved?",
         [&] { MayTakeSetupPath(QFile::encodeName(other.fileName()).toStdString()); }},
        {"will overwrite your current configuration", [&] { Command(IDC_GET_CONFIG)->trigger(); }},
        {"Display Zone Controller system configuration anyway?",
         [] { ReceiveConfiguration(ZC_NOT_PROGRAMMED); }},
        {"Revert to the saved",
         [&] {
             Type(Form().labels[0], "Changed");
             Command(ID_FILE_REVERT)->trigger();
         }},
    };
    // No is the answer each time, so the setup is not overwritten between the questions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        m_boxes.Clear();
        m_boxes.Queue(BoxAnswer::No);
        c.ask();
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_NE(m_boxes.Boxes()[0].text.find(c.question), std::string::npos);
        EXPECT_TRUE(m_boxes.Boxes()[0].defaultNo);
    }
}

// Zone Setup's sheets change what the form does not show: what was typed into the form since
// the last save stays in it, and undoing the sheet's step leaves it there too.
TEST_F(HistoryTest, TheZoneSetupSheetsKeepWhatWasTypedInTheForm) {
    struct Case {
        const char* name; // as the Edit menu names the step
        int command;
        std::function<void(CPropertySheet&)> change;
    };
    const Case cases[] = {
        {"Background Music", ID_ZONESETUPS_BACKGROUNDMUSIC,
         [](CPropertySheet& sheet) { sheet.findChildren<QCheckBox*>().value(2)->click(); }},
        {"Options", ID_ZONESETUP_OPTIONS,
         [](CPropertySheet& sheet) { sheet.findChild<QLineEdit*>()->setText("25"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type(Form().labels[5], "Lobby");
        Type(Form().ZoneCode(5, 0), "3");
        // Moves on from the code field, so the typed 3 has been through the leaving of its field
        // before the sheet opens.
        Form().ZoneCode(5, 1)->setFocus(Qt::TabFocusReason);
        WithSheet(c.command, [&](CPropertySheet& sheet) {
            c.change(sheet);
            sheet.ClickOk();
        });
        EXPECT_EQ(Form().labels[5]->text(), "Lobby");
        EXPECT_EQ(Form().ZoneCode(5, 0)->text(), "3");
        EXPECT_EQ(View().CurrentValues().labels[5], "Lobby");
        // Makes sure that the next undo takes back the sheet's step and not the typing before it.
        ASSERT_EQ(Command(ID_EDIT_UNDO)->text(), QStringLiteral("&Undo %1").arg(c.name));
        Command(ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(Form().labels[5]->text(), "Lobby");
        EXPECT_EQ(Form().ZoneCode(5, 0)->text(), "3");
        // Reverting discards the typed label and code, so the second case types into a fresh form
        // and can't pass on leftovers.
        m_boxes.Queue(BoxAnswer::Yes);
        Command(ID_FILE_REVERT)->trigger();
        ASSERT_EQ(Form().labels[5]->text(), "");
    }
}

// Finish lowers the installation under codes the form holds: they are set to 0 with the one
// box that lists them, so leaving fields raises no box afterwards. Undo puts back the codes,
// the settings and the name, title included, at the saved state.
TEST_F(HistoryTest, TheWizardResetsTheCodesThatNoLongerFitAndUndoGivesEverythingBack) {
    Type(Form().ZoneCode(5, 0), "72");
    Type(Form().ZoneCode(5, 1), "9");
    ASSERT_TRUE(Frame()->Files().OnFileSave());
    // Taken after saving, so both the values and the title describe the unmodified state that undo
    // has to reach.
    const SetupValues saved = View().CurrentValues();
    const QString title = Frame()->windowTitle();
    m_boxes.Clear();
    WithSheet(ID_FILE_NEW, [](CPropertySheet& sheet) {
        // The sheet holds several kinds of fields, so the name box is picked by its accessible
        // name and not by position.
        for (QLineEdit* box : sheet.findChildren<QLineEdit*>())
            if (box->accessibleName() == QStringLiteral("Setup name"))
                box->setText(QStringLiteral("North Wing"));
        sheet.ClickNext();
        sheet.ClickNext(); // CLASS_B, 1 splitter: zones 1 to 4, splitter code 71
        sheet.ClickFinish();
    });
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    // Row 5 and column 1, counted from zero, are shown to the user as group 96 and component 2.
    EXPECT_NE(m_boxes.Boxes()[0].text.find("Logical Zone Group 96, component 2: Zone Code 9"),
              std::string::npos);
    EXPECT_NE(m_boxes.Boxes()[0].text.find("Zone Code 72"), std::string::npos);
    EXPECT_EQ(Form().ZoneCode(5, 0)->text(), "0");
    EXPECT_EQ(Form().ZoneCode(5, 1)->text(), "0");
    // Code 4 is the highest zone still allowed, so the reset must spare it: only codes outside 1
    // to 4 and 71 are cleared.
    EXPECT_EQ(Form().ZoneCode(2, 3)->text(), "4");
    EXPECT_TRUE(Frame()->windowTitle().startsWith(QStringLiteral("North Wing*")));
    // Going through the grid raises no further box.
    for (int c = 0; c < kComponentCount; ++c)
        Form().ZoneCode(5, c)->setFocus(Qt::TabFocusReason);
    // Leaves the last grid field as well, so that every field of the row has been left once.
    Form().labels[0]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);

    EXPECT_EQ(Command(ID_EDIT_UNDO)->text(), QStringLiteral("&Undo New Setup"));
    Command(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(View().CurrentValues(), saved);
    EXPECT_EQ(Frame()->windowTitle(), title);
    EXPECT_FALSE(Doc().IsModified());
    // Redo repeats the whole step, with the new name and the reset codes, and marks the title
    // unsaved again.
    Command(ID_EDIT_REDO)->trigger();
    EXPECT_TRUE(Frame()->windowTitle().startsWith(QStringLiteral("North Wing*")));
    EXPECT_EQ(Form().ZoneCode(5, 0)->text(), "0");
}
