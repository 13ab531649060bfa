/*
 * Drives the running main window and checks what a screen reader or a keyboard user gets from it:
 * names, announcements, F1 help and the Tab order. The fixture starts the program on a written
 * setup; a test then causes a change by event, menu or key and compares the accessible name, or
 * the events recorded, with the expected words. The status pane's label is looked up before the
 * change, because it is found by the text it shows at that moment. The F1 tests share a helper
 * that works inside the modal sheet from a timer.
 */
#include "AccessEventRecorder.h"
#include "FrameLinkNotify.h"
#include "HelpWindow.h"
#include "HtmlHelp.h"
#include "MainFrm.h"
#include "PropertySheet.h"
#include "ShellTestSupport.h"
#include "resource.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class AccessTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteSetup("setup.pxc", "Default");
        ASSERT_TRUE(Start());
    }

    // The status bar's text pane: the one label that shows the pane's text.
    QLabel* TextPane() const {
        // EXPECT does not leave the method, so null can still come back and the caller has to
        // ASSERT on the result. The pointer stays the same when the text changes, which lets a
        // test check that this very label follows.
        QLabel* pane = nullptr;
        for (QLabel* label : Frame()->statusBar()->findChildren<QLabel*>()) {
            if (label->text() == Frame()->PaneText()) {
                EXPECT_EQ(pane, nullptr) << "two labels show the pane's text";
                pane = label;
            }
        }
        EXPECT_NE(pane, nullptr);
        return pane;
    }

    // Opens Zone Setup > Options, presses F1 in its timeout box, runs the check while the sheet
    // is still open and cancels it.
    void F1InTheOptionsTimeoutBox(const std::function<void(CPropertySheet*)>& check) {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // F1 belongs to the sheet once it is the active window, as for the user.
            auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
            // Ticks before the sheet is active are skipped and the next one tries again, 10 ms
            // later.
            if (!sheet || seen || QApplication::activeWindow() != sheet)
                return;
            // Set before the key press: the key and the check may process events and let another
            // tick in, which would otherwise press F1 a second time.
            seen = true;
            QLineEdit* timeout = nullptr;
            for (QLineEdit* box : sheet->findChildren<QLineEdit*>())
                if (box->accessibleName() == "Silence Detection Timeout")
                    timeout = box;
            if (timeout) {
                timeout->setFocus(Qt::TabFocusReason);
                QTest::keyClick(timeout, Qt::Key_F1);
                check(sheet);
            }
            EXPECT_NE(timeout, nullptr);
            // Reached with or without the box, since trigger() below waits for the sheet to close.
            // A failed ASSERT in the check leaves just the check, so the sheet is cancelled then
            // too.
            sheet->ClickCancel();
        });
        // The timer must be running before the command is triggered: trigger() returns after the
        // modal sheet has closed, and the ticks are delivered by the sheet's own event loop.
        poll.start(10);
        Frame()->Command(ID_ZONESETUP_OPTIONS)->trigger();
        EXPECT_TRUE(seen);
    }

    static QString AccessibleName(QWidget* widget) {
        // Asks the accessibility interface, not the widget's accessibleName property, which can be
        // empty while a label is read by its text.
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
};

} // namespace

TEST_F(AccessTest, StatusPaneReadsAsItsTextAndAnnouncesEachConnectionChange) {
    QLabel* pane = TextPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(AccessibleName(pane), "Zone Controller is NOT connected.");
    struct Case {
        QEvent::Type notification;
        const char* text;
    };
    const Case cases[] = {
        {kControllerConnectedEvent, "Zone Controller is connected."},
        {kControllerLostEvent, "Zone Controller is NOT connected."},
    };
    for (const Case& c : cases) {
        // One recorder for each case, made before the event is posted, so its count covers this
        // change alone. Exactly 1 rejects a silent change as well as one announced twice.
        AccessEventRecorder recorder;
        QCoreApplication::postEvent(Frame(), new QEvent(c.notification));
        ASSERT_TRUE(WaitUntil([&] { return Frame()->PaneText() == c.text; }));
        EXPECT_EQ(AccessibleName(pane), c.text);
        EXPECT_EQ(recorder.Count(pane, QAccessible::NameChanged, c.text), 1) << c.text;
    }
}

TEST_F(AccessTest, StatusPaneReadsAsTheHighlightedCommandsPrompt) {
    QLabel* pane = TextPane();
    ASSERT_NE(pane, nullptr);
    QMenu* file = Frame()->TopMenu(0);
    // popup() returns at once, where exec() would hold the test until the menu closed.
    file->popup(Frame()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(WaitUntil([file] { return file->isVisible(); }));
    AccessEventRecorder recorder;
    file->setActiveAction(Frame()->Command(ID_FILE_OPEN));
    EXPECT_EQ(AccessibleName(pane), "Open an existing document");
    EXPECT_EQ(recorder.Count(pane, QAccessible::NameChanged, "Open an existing document"), 1);
    file->hide();
    // The indicators showing again is the sign that the prompt has gone; the pane then reads as
    // the connection state once more.
    ASSERT_TRUE(WaitUntil([this] { return Frame()->AreIndicatorsVisible(); }));
    EXPECT_EQ(AccessibleName(pane), "Zone Controller is NOT connected.");
}

TEST_F(AccessTest, F1InASheetOpensHelpWithThePagesContext) {
    const QString chm = Folder() + "/install/PaxmereHelp.chm";
    QFile file(chm);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::vector<std::uintptr_t> contexts;
    // The opener holds a reference to the local vector, so the previous one has to be put back
    // before the test returns.
    const HelpFileOpener previous = SetHelpFileOpener([&](const QString&, std::uintptr_t context) {
        contexts.push_back(context);
        return true;
    });
    F1InTheOptionsTimeoutBox([](CPropertySheet*) {});
    SetHelpFileOpener(previous);
    // Comparing the whole vector also proves that one F1 opens help once, not once for the box and
    // again for the sheet.
    EXPECT_EQ(contexts, std::vector<std::uintptr_t>{HID_BASE_RESOURCE + IDD_OPTIONS});
}

TEST_F(AccessTest, F1InASheetShowsThePagesTopicInAHelpWindowThatStaysUsable) {
    QString page;
    QString afterContents;
    F1InTheOptionsTimeoutBox([&](CPropertySheet*) {
        auto* help = Frame()->findChild<CHelpWindow*>();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        page = help->CurrentPage();
        // A click through the window system, which a modal sheet would keep from a window it
        // blocks.
        QPushButton* contents = help->findChild<QPushButton*>();
        ASSERT_NE(contents, nullptr);
        // The click goes to the native window, so the button's centre is mapped to the help
        // window's coordinates.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          contents->mapTo(help, contents->rect().center()));
        afterContents = help->CurrentPage();
    });
    EXPECT_EQ(page, "setup.html#options");
    EXPECT_EQ(afterContents, "index.html");
}

TEST_F(AccessTest, EveryTabStopOfTheWindowIsAControlWithAName) {
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QWidget* start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr);
    QWidget* stop = start;
    int stops = 0;
    do {
        // The starting widget is checked before the first Tab. Up to 199 stops pass; the 200th
        // fails, so a chain that skips the start cannot loop forever.
        ASSERT_LT(++stops, 200) << "the Tab chain never comes back";
        // The name an assistive tool reads: the widget's own, or a label's text.
        if (QWidget* widget = QApplication::focusWidget()) {
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(widget);
            // A widget without an accessibility interface passes; one with an interface must give
            // a name.
            EXPECT_FALSE(access && access->text(QAccessible::Name).isEmpty())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
            // The form's frame shows no focus: a stop there is a key press lost.
            EXPECT_NE(widget, Frame()->centralWidget());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stop = QApplication::focusWidget();
    } while (stop != start);
}

// A menu item reads as its name, and its key apart, as Qt names the key; the menu shows both
// as ever ("&Undo" and "Ctrl+Z").
TEST_F(AccessTest, MenuItemsReadAsTheirNameWithTheKeyApart) {
    int keyed = 0;
    for (int m = 0; Frame()->TopMenu(m); ++m) {
        QMenu* menu = Frame()->TopMenu(m);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(access, nullptr);
        for (int i = 0; i < access->childCount(); ++i) {
            QAccessibleInterface* item = access->child(i);
            const QString name = item->text(QAccessible::Name);
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(name.contains(QLatin1Char('\t')));
            // Child i of the menu's interface is taken to be action i. value() gives null past the
            // end, so a surplus child fails the ASSERT below.
            const QAction* action = menu->actions().value(i);
            ASSERT_NE(action, nullptr);
            if (action->shortcut().isEmpty())
                continue;
            ++keyed;
            EXPECT_EQ(item->text(QAccessible::Accelerator), action->shortcut().toString());
        }
    }
    // A floor on the shortcuts compared, so the test cannot pass because the menus had none.
    EXPECT_GE(keyed, 15);
    const QAction* undo = Frame()->Command(ID_EDIT_UNDO);
    EXPECT_EQ(undo->text() + '\t' + undo->shortcut().toString(QKeySequence::NativeText),
              "&Undo\tCtrl+Z");
    const QAction* contents = Frame()->Command(ID_HELP_FINDER);
    EXPECT_EQ(contents->text() + '\t' + contents->shortcut().toString(QKeySequence::NativeText),
              "&Contents\tF1");
}
