/*
 * Drives the running main window through menus, keys, closing, file commands, drops, signals and
 * resizing, then checks what it shows, logs and stores. The fixture opens a setup labelled
 * "Default" before each test. Message boxes and file dialogs are answered by functions that a test
 * must install before the action that raises them. Posted events and signals take effect only when
 * the event loop runs, so tests wait for a visible result before reading further. The last tests
 * pass the window's place from one window to another through the program settings.
 */
#include "FileDialog.h"
#include "FrameLinkNotify.h"
#include "MainFrm.h"
#include "ProgramSettings.h"
#include "PxcconfigView.h"
#include "ShellTestSupport.h"
#include "TerminationSignals.h"
#include "WindowPlace.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <csignal>
#include <sstream>

namespace {

// Start() gets no path here, so the setup.pxc written just before it is what the program opens.
class WindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteSetup("setup.pxc", "Default");
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        // Answers installed by the tests capture their local variables by reference, so none may
        // remain after the test body ends.
        SetFileDialogAnswer({});
        ShellTest::TearDown();
    }
    void OpenMenu(int index) {
        QMenu* menu = Frame()->TopMenu(index);
        // popup() returns at once, unlike exec(), which lets the test go on while the menu is
        // open.
        menu->popup(Frame()->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
    }
    void CloseMenu(int index) {
        Frame()->TopMenu(index)->hide();
        // The indicators are hidden while a menu is open, so their return shows that the frame has
        // handled the closing. Reading the pane earlier could still give a menu prompt.
        ASSERT_TRUE(WaitUntil([this] { return Frame()->AreIndicatorsVisible(); }));
    }
    void Modify() {
        // The value has to differ from the opened setup's for the save question to appear, which
        // the next line checks. A failure there leaves only this helper, not the test.
        m_app->Setup()->SetSilenceTimeout(20);
        ASSERT_TRUE(m_app->Setup()->IsModified());
    }
    // Closing the window the way the title bar's button does; true when it closed.
    bool TryClose() { return Frame()->close(); }
};

} // namespace

TEST_F(WindowTest, MenuShowsPromptsAndGivesTheConnectionTextBack) {
    OpenMenu(0);
    EXPECT_FALSE(Frame()->AreIndicatorsVisible());
    QMenu* file = Frame()->TopMenu(0);
    // Highlights the command without triggering it, so the prompt appears but no new setup is
    // begun.
    file->setActiveAction(Frame()->Command(ID_FILE_NEW));
    EXPECT_EQ(Frame()->PaneText(), "Create a new document using the wizard");
    CloseMenu(0);
    EXPECT_EQ(Frame()->PaneText(), "Zone Controller is NOT connected.");
    const std::string log = ReadLog();
    // The log holds both kinds of selection: 0 is the position of the menu opened, 57600 the id of
    // the highlighted New command.
    EXPECT_NE(log.find("Menu Select ID: 0\n"), std::string::npos);
    EXPECT_NE(log.find("Menu Select ID: 57600\n"), std::string::npos);
}

// Alt highlights the menu bar with no menu open; each highlight is a selection of that menu's
// position, and leaving the bar is a closing with no popup opened, logged like a selection.
TEST_F(WindowTest, KeyboardMenuBarWithoutAMenuIsLoggedOnSelectionAndOnClosing) {
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys; // after Alt
        std::vector<std::string> logged;
    };
    // In the second case Alt selects position 0, Right selects 1, and Escape logs a closing 0,
    // although menu 1 was highlighted last. In the last case Down opens File and highlights New,
    // which adds a 0 and then 57600; the first Escape only closes that menu, and the second leaves
    // the bar.
    const Case cases[] = {
        {"Alt, Escape", {Qt::Key_Escape}, {"Menu Select ID: 0", "Menu Select ID: 0"}},
        {"Alt, Right, Escape",
         {Qt::Key_Right, Qt::Key_Escape},
         {"Menu Select ID: 0", "Menu Select ID: 1", "Menu Select ID: 0"}},
        {"Alt, Alt", {Qt::Key_Alt}, {"Menu Select ID: 0", "Menu Select ID: 0"}},
        // The File menu opened and closed on the way reports its own closing.
        {"Alt, Down, Escape, Escape",
         {Qt::Key_Down, Qt::Key_Escape, Qt::Key_Escape},
         {"Menu Select ID: 0", "Menu Select ID: 0", "Menu Select ID: 57600", "Menu Select ID: 0"}},
    };
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QMenuBar* bar = Frame()->menuBar();
    for (const Case& c : cases) {
        // Gives each case the same start, with the focus in an ordinary field and outside the menu
        // bar.
        Frame()->GetActiveView()->Controls().labels[0]->setFocus(Qt::MouseFocusReason);
        // The log keeps growing from case to case, so only the text after this length belongs to
        // the current one.
        const std::size_t start = ReadLog().size();
        // The bar takes the focus only when Alt is pressed and released with no other key between,
        // so both events are sent.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
        ASSERT_TRUE(WaitUntil([bar] { return bar->hasFocus(); })) << c.name;
        for (Qt::Key key : c.keys) {
            // QTest delivers keys straight to the widget it is given, so the target is chosen anew
            // for each key. In the last case Down goes to the bar, the first Escape to the open
            // menu and the second Escape to the bar again.
            QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                                : static_cast<QWidget*>(bar);
            if (key == Qt::Key_Alt) {
                QTest::keyPress(target, key, Qt::AltModifier);
                QTest::keyRelease(target, key);
            } else {
                QTest::keyClick(target, key);
            }
        }
        // A menu that was open gives the pane back once the closing has been handled.
        ASSERT_TRUE(WaitUntil([&] { return !bar->hasFocus() && Frame()->AreIndicatorsVisible(); }))
            << c.name;
        std::vector<std::string> logged;
        std::istringstream lines(ReadLog().substr(start));
        for (std::string line; std::getline(lines, line);) {
            // Keeps the text from the marker to the end of the line, so whatever the log writes
            // before it does not matter to the comparison.
            const std::size_t at = line.find("Menu Select ID: ");
            if (at != std::string::npos)
                logged.push_back(line.substr(at));
        }
        EXPECT_EQ(logged, c.logged) << c.name;
        EXPECT_EQ(Frame()->PaneText(), "Zone Controller is NOT connected.") << c.name;
    }
}

TEST_F(WindowTest, NotificationDuringAnOpenMenuShowsAtOnceAndStaysAfterClosing) {
    OpenMenu(4);
    // The event queue takes ownership of the posted event and deletes it after delivery.
    QCoreApplication::postEvent(Frame(), new QEvent(kControllerConnectedEvent));
    ASSERT_TRUE(
        WaitUntil([this] { return Frame()->PaneText() == "Zone Controller is connected."; }));
    CloseMenu(4);
    // Closing must show the current connection text, not the one that stood there when the menu
    // was opened.
    EXPECT_EQ(Frame()->PaneText(), "Zone Controller is connected.");
    EXPECT_EQ(Frame()->ConnectionText(), "Zone Controller is connected.");
    QCoreApplication::postEvent(Frame(), new QEvent(kControllerLostEvent));
    ASSERT_TRUE(
        WaitUntil([this] { return Frame()->PaneText() == "Zone Controller is NOT connected."; }));
}

TEST_F(WindowTest, SaveQuestionBeforeExit) {
    // `closes` is whether the window goes away, `saved` whether the setup file is written again.
    struct Case {
        BoxAnswer answer;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {BoxAnswer::Cancel, false, false},
        {BoxAnswer::No, true, false},
        {BoxAnswer::Yes, true, true},
    };
    const QString path = Folder() + "/setup.pxc";
    for (const Case& c : cases) {
        Modify();
        // With the file gone beforehand, its existence after the close can only come from a save
        // in this case.
        QFile::remove(path);
        m_boxes.Clear();
        m_boxes.SetAnswer([&](const BoxRequest&) { return c.answer; });
        EXPECT_EQ(TryClose(), c.closes);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text,
                  "Save changes to " + QFile::encodeName(path).toStdString() + "?");
        EXPECT_EQ(m_boxes.Boxes()[0].buttons, BoxButtons::YesNoCancel);
        EXPECT_EQ(QFile::exists(path), c.saved);
        // A closed window is merely hidden, so it is shown again for the next case to close.
        Frame()->show();
    }
}

TEST_F(WindowTest, OpenAsksToSaveFirstAndCancelKeepsEverything) {
    const QString other = WriteSetup("other.pxc", "Other");
    // Only an open dialog gets a file. A save dialog would get an empty path, which stands for
    // cancelling.
    SetFileDialogAnswer([&](QWidget*, const FileDialogRequest& entry, const QString&) {
        return entry.open ? other : QString();
    });
    Modify();
    m_boxes.SetAnswer([](const BoxRequest&) { return BoxAnswer::Cancel; });
    Frame()->Command(ID_FILE_OPEN)->trigger();
    // Cancel must stop the command before the other file replaces the setup, and the unsaved
    // change must survive for the second attempt.
    EXPECT_EQ(m_app->Setup()->GetGroupLabel(0), "Default");
    EXPECT_TRUE(m_app->Setup()->IsModified());

    m_boxes.SetAnswer([](const BoxRequest&) { return BoxAnswer::No; });
    Frame()->Command(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(m_app->Setup()->GetGroupLabel(0), "Other");
    EXPECT_FALSE(m_app->Setup()->IsModified());
    EXPECT_EQ(Frame()->windowTitle(), "other - QR7 Paxmere Programmer 2");
    // The form is checked as well as the setup, since opening has to refresh the fields.
    const auto* label = Frame()->GetActiveView()->Controls().labels[0];
    EXPECT_EQ(label->text(), "Other");
}

TEST_F(WindowTest, SaveAsWritesTheChosenFileWithTheDefaultExtensionAndRenames) {
    const QString target = Folder() + "/renamed.pxc";
    // The answer also checks the request: it must be a save dialog, and it must suggest the name
    // of the file now open.
    SetFileDialogAnswer([&](QWidget*, const FileDialogRequest& entry, const QString& initial) {
        EXPECT_FALSE(entry.open);
        EXPECT_TRUE(initial.endsWith("setup.pxc"));
        return target;
    });
    Frame()->Command(ID_FILE_SAVE_AS)->trigger();
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(Frame()->windowTitle(), "renamed - QR7 Paxmere Programmer 2");
}

TEST_F(WindowTest, RecentFilesKeepFourMostRecentFirstAndDropVanishedOnes) {
    QStringList paths;
    // Five files are one more than the list keeps, so the first one opened has to fall out.
    for (int i = 1; i <= 5; ++i)
        paths << WriteSetup(QString("site%1.pxc").arg(i), "Site");
    for (const QString& path : paths)
        ASSERT_TRUE(Frame()->Files().OpenDocumentFile(path));
    QSettings settings("Vornakel QR7 Paxmere Programmer 2", "pxcconfig");
    // The newest comes first: File1 is paths[4] (site5) and File4 is paths[1] (site2), while site1
    // is gone.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(settings.value(QString("Recent File List/File%1").arg(i + 1)).toString(),
                  paths[4 - i]);
    EXPECT_FALSE(settings.contains("Recent File List/File5"));

    // paths[3] is the second entry. The call below counts from 0, so its index 1 means the stored
    // key File2.
    QFile::remove(paths[3]);
    m_boxes.Clear();
    EXPECT_FALSE(Frame()->Files().OnOpenRecentFile(1));
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
    // Picks up what the program has written through its own settings object before the values are
    // read again.
    settings.sync();
    EXPECT_EQ(settings.value("Recent File List/File2").toString(), paths[2]);
    // The menu lets it go at once, and the output list says why.
    QStringList shown;
    // Recent files are told from the menu's other entries by the leading & of their number and the
    // .pxc ending. Hidden actions are skipped because an unused entry may still exist in the menu.
    for (const QAction* action : Frame()->TopMenu(0)->actions())
        if (action->isVisible() && action->text().startsWith(QLatin1Char('&')) &&
            action->text().endsWith(QStringLiteral(".pxc")))
            shown << action->text();
    EXPECT_EQ(shown.join('|'), QStringList({"&1 " + QDir::toNativeSeparators(paths[4]),
                                            "&2 " + QDir::toNativeSeparators(paths[2]),
                                            "&3 " + QDir::toNativeSeparators(paths[1])})
                                   .join('|'));
    const QListWidget* output = Frame()->GetActiveView()->Controls().output;
    ASSERT_GT(output->count(), 0);
    EXPECT_EQ(output->item(output->count() - 1)->text(),
              QDir::toNativeSeparators(paths[3]) +
                  " is no longer there: it has left the recent files.");
}

TEST_F(WindowTest, DroppedSetupFileIsOpened) {
    const QString dropped = WriteSetup("dropped.pxc", "Dropped");
    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns and leaves the event with the caller, so its accepted
    // state can be read straight away.
    QCoreApplication::sendEvent(Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame(), &drop);
    EXPECT_EQ(m_app->Setup()->GetGroupLabel(0), "Dropped");
}

TEST_F(WindowTest, TerminationSignalClosesTheWindowAsItsCloseButtonDoes) {
    CloseOnTerminationSignals(Frame());
    // An unsaved change makes closing ask, and that box is how the test sees that the signal
    // arrived.
    Modify();
    m_boxes.SetAnswer([](const BoxRequest&) { return BoxAnswer::Cancel; });
    std::raise(SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return m_boxes.Boxes().size() == 1; }));
    EXPECT_TRUE(Frame()->isVisible());
    // After Cancel the change is still unsaved, so the second signal raises the question again,
    // and No lets the window close.
    m_boxes.SetAnswer([](const BoxRequest&) { return BoxAnswer::No; });
    std::raise(SIGINT);
    EXPECT_TRUE(WaitUntil([&] { return !Frame()->isVisible(); }));
    // Signal handlers belong to the whole process and would otherwise stay in place after this
    // test's window is gone.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

TEST_F(WindowTest, TheOutputListTakesTheWindowsExtraRoomAndTheRestKeepsItsPlace) {
    CPxcconfigView* view = Frame()->GetActiveView();
    QListWidget* output = view->Controls().output;
    // Lists the visible direct children with their places, leaving out the output list. Because
    // children come in a fixed order, two results can be compared as a whole to show that nothing
    // moved.
    const auto others = [&] {
        std::vector<std::pair<QWidget*, QRect>> placed;
        for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != output && child->isVisibleTo(view))
                placed.emplace_back(child, child->geometry());
        return placed;
    };
    // The window starts maximized, and the sizes set below need it in its normal state.
    Frame()->showNormal();
    Frame()->resize(640, 480); // smaller than the form: it scrolls and keeps its size
    QCoreApplication::processEvents();
    const QRect smallest = output->geometry();
    const auto arrangement = others();
    QRect previous = smallest;
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        Frame()->resize(size);
        QCoreApplication::processEvents();
        const QRect grown = output->geometry();
        // The list may grow only to the right and downwards: its top left corner stays, and each
        // larger window must enlarge it in both directions without passing the view's edges.
        EXPECT_EQ(grown.topLeft(), smallest.topLeft());
        EXPECT_GT(grown.width(), previous.width());
        EXPECT_GT(grown.height(), previous.height());
        EXPECT_LE(grown.right(), view->width());
        EXPECT_LE(grown.bottom(), view->height());
        EXPECT_EQ(others(), arrangement);
        for (const auto& [widget, place] : others())
            EXPECT_FALSE(place.intersects(grown)) << widget->metaObject()->className();
        previous = grown;
    }
    // A line longer than the list is shown whole, with a scroll bar to reach its end.
    view->AppendOutput("Backed up to " + std::string(400, 'x') + "/Lakeside Hotel.pxc");
    // Lets the list lay out the new line, since its scroll bar depends on the width of the
    // contents.
    QCoreApplication::processEvents();
    EXPECT_EQ(output->textElideMode(), Qt::ElideNone);
    EXPECT_TRUE(output->horizontalScrollBar()->isVisible());
}

TEST_F(WindowTest, TheWindowOpensWhereItWasLeft) {
    Frame()->showNormal();
    Frame()->setGeometry(120, 90, 600, 500); // within the test's screen
    QCoreApplication::processEvents();
    // Read back after the events have run, so the comparison uses the size the window really got.
    const QSize left = Frame()->size();
    // Closing stores the place, and the fresh widget below reads it back as the next start would.
    ASSERT_TRUE(TryClose());
    QWidget next;
    ShowWhereLeft(next);
    EXPECT_FALSE(next.isMaximized());
    EXPECT_EQ(next.size(), left);
}

// The first start's size (1200 high) and a place saved on a larger screen, maximized or not:
// the title bar's restore gives a place within the screen, and so does the place saved.
TEST_F(WindowTest, TheNormalPlaceStaysWithinTheScreen) {
    const QRect screen = Frame()->screen()->availableGeometry();
    // A shown window's frame, title bar included.
    const auto within = [&](const QRect& place) { return screen.contains(place); };
    const auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    };
    // The restore below means something only if the window begins maximized, as it does at a first
    // start.
    ASSERT_TRUE(Frame()->isMaximized());
    Frame()->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(within(Frame()->frameGeometry())) << text(Frame()->frameGeometry());

    struct Case {
        const char* name;
        QRect place;
        bool maximized;
    };
    // Each place passes the screen's edge: the first starts 30 below the top and is 600 higher
    // than the screen, so it ends 630 below the bottom. The second begins 100 left of the right
    // edge with twice the screen's width.
    const Case cases[] = {
        {"too high", QRect(screen.left(), screen.top() + 30, 700, screen.height() + 600), false},
        {"too wide and off the right", QRect(screen.right() - 100, 40, screen.width() * 2, 300),
         false},
        {"too high, maximized", QRect(0, 30, 700, screen.height() + 600), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The place as a larger screen left it.
            QWidget larger;
            // This widget is never shown, so its geometry is stored as given and not fitted to the
            // test's screen.
            larger.setGeometry(c.place);
            if (c.maximized)
                larger.setWindowState(Qt::WindowMaximized);
            ProgramSettings().setValue("Window/Geometry", larger.saveGeometry());
        }
        QWidget next;
        ShowWhereLeft(next);
        // Fitting the place must not lose the maximized state. Only after showNormal() does the
        // place underneath become visible and can be checked.
        EXPECT_EQ(next.isMaximized(), c.maximized);
        next.showNormal();
        QCoreApplication::processEvents();
        EXPECT_TRUE(within(next.frameGeometry())) << text(next.frameGeometry());

        // Saved from a window grown beyond the screen: the place saved (Qt's layout: a
        // header, the frame's place, then the normal place) fits.
        next.setGeometry(c.place);
        RememberPlace(next);
        // The fields have to be read in the order they were written, because the two places can be
        // reached only past the header. Both are checked, since the frame's place and the normal
        // place are stored separately.
        QDataStream saved(ProgramSettings().value("Window/Geometry").toByteArray());
        quint32 magic = 0;
        quint16 major = 0;
        quint16 minor = 0;
        QRect frame;
        QRect normal;
        saved >> magic >> major >> minor >> frame >> normal;
        EXPECT_TRUE(within(frame)) << text(frame);
        EXPECT_TRUE(within(normal)) << text(normal);
    }
}
