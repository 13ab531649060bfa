/*
 * Checks the splash, the About box, the help and the message boxes on real Qt widgets, then the
 * built-in help pages and the guide's wording. A modal dialog blocks the call that opens it, so a
 * timer armed beforehand inspects and closes it from inside its event loop. The splash pointer,
 * the box handler and the help file opener are shared by the whole process; the tests that replace
 * the handler or the opener put it back. The later tests compare texts instead: links against
 * pages, help topics against anchors, menu names against the guide.
 */
#include "AboutDialog.h"
#include "DispatchWhileOpen.h"
#include "HelpWindow.h"
#include "HtmlHelp.h"
#include "MainFrm.h"
#include "PxcconfigView.h"
#include "QtMessageBox.h"
#include "ShellTestSupport.h"
#include "SplashWindow.h"
#include "resource.h"

#include "BuildPaths.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

class SplashTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteSetup("setup.pxc", "Default");
    }
    // A field that takes typed characters, so a key that gets through to it can be seen in its
    // text.
    QLineEdit* FirstLabel() const { return Frame()->GetActiveView()->Controls().labels[0]; }
};

// Runs the check on the next modal dialog and closes it; false when none appeared.
bool OnNextModal(std::function<void(QWidget*)> check, bool* seen) {
    *seen = false;
    // The timer is only armed here and the function returns at once. The outcome arrives later in
    // *seen, which must stay alive until then, like everything the check refers to. The timer
    // removes itself after the first dialog.
    QTimer* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, check, seen] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            *seen = true;
            // The check runs while the dialog is still open. *seen is set before it, so it tells
            // that a dialog came up even when an ASSERT leaves the check early.
            check(modal);
            timer->stop();
            timer->deleteLater();
            // Pressing the escape button gives the box the answer that Escape would: No for a
            // Yes/No box, for example. A message box without such a button is rejected like any
            // other dialog.
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box && box->escapeButton())
                box->escapeButton()->click();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
    timer->start();
    return true;
}

} // namespace

TEST_F(SplashTest, SplashSwallowsTheFirstKeyAndHides) {
    // With the variable left as the fixture has it, no splash appears, as
    // WithoutSplashNoKeyIsSwallowed shows.
    qunsetenv("PXCCONFIG_NOSPLASH");
    ASSERT_TRUE(Start());
    ASSERT_NE(g_splashWindow, nullptr);
    EXPECT_EQ(g_splashWindow->size(), QSize(520, 317));
    // Asking for the splash while it is up must keep the existing window and not put a second one
    // over it.
    CSplashWindow* first = g_splashWindow;
    ShowSplash(Frame());
    EXPECT_EQ(g_splashWindow, first);

    FirstLabel()->setFocus();
    const QString before = FirstLabel()->text();
    // The key is sent to the field, but the splash takes it and goes. The pointer is null directly
    // afterwards, without a wait, and only the second key reaches the text.
    QTest::keyClick(FirstLabel(), Qt::Key_X);
    EXPECT_EQ(g_splashWindow, nullptr);
    EXPECT_EQ(FirstLabel()->text(), before);
    QTest::keyClick(FirstLabel(), Qt::Key_X);
    EXPECT_EQ(FirstLabel()->text(), before + "x");
}

TEST_F(SplashTest, SplashGoesAwayByItself) {
    qunsetenv("PXCCONFIG_NOSPLASH");
    ASSERT_TRUE(Start());
    ASSERT_NE(g_splashWindow, nullptr);
    // No key is sent here; the splash has to end by its own timing within 5 s.
    EXPECT_TRUE(WaitUntil([] { return g_splashWindow == nullptr; }, 5000));
}

// The counterpart of the first test: without a splash, the very first key has to arrive in the
// field.
TEST_F(SplashTest, WithoutSplashNoKeyIsSwallowed) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_splashWindow, nullptr);
    const QString before = FirstLabel()->text();
    QTest::keyClick(FirstLabel(), Qt::Key_X);
    EXPECT_EQ(FirstLabel()->text(), before + "x");
}

TEST_F(SplashTest, CtrlAOpensAboutEvenInATextField) {
    ASSERT_TRUE(Start());
    // Ctrl+A normally selects everything in a line edit. The field gets some text and the focus,
    // so that the check for a selection at the end would notice if the field had taken the key.
    FirstLabel()->setText("Lobby");
    FirstLabel()->setFocus();
    FirstLabel()->setCursorPosition(0);
    bool seen = false;
    QString title;
    QStringList texts;
    QStringList readTexts; // as a screen reader hears them
    // Armed before the key is sent, because the dialog may hold up the call that opens it.
    OnNextModal(
        [&](QWidget* modal) {
            title = modal->windowTitle();
            for (QLabel* label : modal->findChildren<QLabel*>()) {
                texts << label->text();
                readTexts << QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            }
        },
        &seen);
    QTest::keyClick(FirstLabel(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return seen; }));
    EXPECT_EQ(title, "About QR7 Paxmere Programmer 2");
    EXPECT_TRUE(texts.contains("QR7 Paxmere Programmer Version 2.1.0.1"));
    EXPECT_TRUE(readTexts.contains("QR7 Paxmere Programmer Version 2.1.0.1"))
        << readTexts.join('|').toStdString();
    // The filter keeps any text containing these words, so the rest of the label is left open.
    EXPECT_FALSE(readTexts.filter("Copyright (C) Vornakel").isEmpty());
    EXPECT_FALSE(FirstLabel()->hasSelectedText());
}

TEST_F(SplashTest, HelpWithoutAHelpFileShowsOurPageForTheContext) {
    ASSERT_TRUE(Start());
    struct Case {
        std::uintptr_t data;
        unsigned command;
        const char* page;
    };
    // A context is a base plus an id. For the port entries and the recent network ports the last
    // id is used, FIRST + COUNT - 1, so that the upper end of each range is covered.
    const Case cases[] = {
        {HID_BASE_RESOURCE + IDR_MAINFRAME, HELP_CONTEXT, "index.html"},
        {HID_BASE_COMMAND + ID_FILE_NEW, HELP_CONTEXT, "setup.html#the-new-setup-wizard"},
        {HID_BASE_COMMAND + IDC_CLEAR_ALL, HELP_CONTEXT, "setup.html#zone-codes"},
        {HID_BASE_COMMAND + ID_ZONESETUPS_BACKGROUNDMUSIC, HELP_CONTEXT,
         "setup.html#background-music"},
        {HID_BASE_COMMAND + ID_ZONESETUP_OPTIONS, HELP_CONTEXT, "setup.html#options"},
        {HID_BASE_COMMAND + IDC_SEND_CONFIG, HELP_CONTEXT, "programming.html#send-configuration"},
        {HID_BASE_COMMAND + IDC_GET_CONFIG, HELP_CONTEXT, "programming.html#get-configuration"},
        {HID_BASE_COMMAND + ID_SYSTEMINFO_FIRMWARE, HELP_CONTEXT, "controller.html#system-info"},
        {HID_BASE_COMMAND + IDC_CLEAR_OUTPUT, HELP_CONTEXT, "log.html"},
        {HID_BASE_COMMAND + ID_PORT_AUTOMATIC, HELP_CONTEXT, "connecting.html"},
        {HID_BASE_COMMAND + ID_PORT_FIRST + ID_PORT_COUNT - 1, HELP_CONTEXT, "connecting.html"},
        {HID_BASE_COMMAND + ID_PORT_PANE, HELP_CONTEXT, "connecting.html"},
        {HID_BASE_COMMAND + ID_PORT_NETWORK, HELP_CONTEXT, "network.html"},
        {HID_BASE_COMMAND + ID_PORT_NETWORK_RECENT + ID_PORT_NETWORK_RECENT_COUNT - 1, HELP_CONTEXT,
         "network.html"},
        // Any other kind of request passes no context: the contents.
        {HID_BASE_COMMAND + ID_ZONESETUP_OPTIONS, 11, "index.html"},
    };
    for (const Case& c : cases) {
        Frame()->WinHelp(c.data, c.command);
        auto* window = Frame()->findChild<CHelpWindow*>();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->CurrentPage(), c.page);
        // The page's name alone would not show that its content was loaded.
        EXPECT_FALSE(window->findChild<QTextBrowser*>()->document()->isEmpty()) << c.page;
    }
    // One help window serves all the requests; a new one for each call would be counted here.
    EXPECT_EQ(Frame()->findChildren<CHelpWindow*>().size(), 1);
}

TEST_F(SplashTest, HelpFileInTheDataFolderGoesToTheViewerWithTheContext) {
    ASSERT_TRUE(Start());
    // The file can stay empty: it has to be found, and the opener set below takes the place of a
    // viewer.
    const QString chm = Folder() + "/install/PaxmereHelp.chm";
    QFile file(chm);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString openedPath;
    std::uintptr_t openedContext = 1;
    // Returning true reports the file as opened, and that is why no built-in help window may exist
    // afterwards.
    SetHelpFileOpener([&](const QString& path, std::uintptr_t context) {
        openedPath = path;
        openedContext = context;
        return true;
    });
    Frame()->Command(ID_HELP)->trigger();
    // The opener refers to locals of this test, so it is removed as soon as the command has run.
    SetHelpFileOpener({});
    EXPECT_EQ(openedPath, chm);
    EXPECT_EQ(openedContext, HID_BASE_RESOURCE + IDR_MAINFRAME);
    EXPECT_EQ(Frame()->findChild<CHelpWindow*>(), nullptr);
}

TEST(QtBoxes, IconsButtonsAndCaptionFollowTheRequest) {
    // The handler is shared by all tests in the process. The former one is kept here and put back
    // as the last step.
    const BoxHandler previous = SetMessageBoxHandler({});
    InstallQtMessageBoxHandler();
    // Each box is closed through its escape button, so answer is Ok for a single button, No for
    // Yes/No and Cancel when there is a Cancel button.
    struct Case {
        BoxIcon icon;
        BoxButtons buttons;
        const char* caption;
        QMessageBox::Icon qtIcon;
        QMessageBox::StandardButtons qtButtons;
        BoxAnswer answer; // Escape's answer
    };
    const Case cases[] = {
        {BoxIcon::Stop, BoxButtons::Ok, kAppTitle, QMessageBox::Critical, QMessageBox::Ok,
         BoxAnswer::Ok},
        {BoxIcon::Exclamation, BoxButtons::YesNo, "Warning", QMessageBox::Warning,
         QMessageBox::Yes | QMessageBox::No, BoxAnswer::No},
        {BoxIcon::Information, BoxButtons::Ok, kAppTitle, QMessageBox::Information, QMessageBox::Ok,
         BoxAnswer::Ok},
        {BoxIcon::Question, BoxButtons::YesNoCancel, kAppTitle, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, BoxAnswer::Cancel},
        {BoxIcon::None, BoxButtons::Ok, kAppTitle, QMessageBox::NoIcon, QMessageBox::Ok,
         BoxAnswer::Ok},
    };
    for (const Case& c : cases) {
        bool seen = false;
        OnNextModal(
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->icon(), c.qtIcon);
                EXPECT_EQ(box->standardButtons(), c.qtButtons);
                EXPECT_EQ(box->windowTitle(), c.caption);
                EXPECT_EQ(box->text(), "Text of the box");
            },
            &seen);
        EXPECT_EQ(ShowMessageBox("Text of the box", c.icon, c.buttons, c.caption), c.answer);
        // The expectations inside the lambda count only if it ran, which this confirms.
        EXPECT_TRUE(seen);
    }
    SetMessageBoxHandler(previous);
}

// Box texts carry paths in their file-system bytes; the box shows their characters.
// A run's progress goes when its answer or time-out comes, also while a box that came up over
// it is open: the box belongs to the window under the progress, so it outlives it.
TEST(QtBoxes, ABoxOverARunsProgressOutlivesTheProgress) {
    const BoxHandler previous = SetMessageBoxHandler({});
    InstallQtMessageBoxHandler();
    QWidget window;
    window.show();
    // Created on the heap because the check deletes it while the box is still open.
    auto* progress = new QDialog(&window);
    // With this property set on the dialog, the box is expected to take the window beneath it as
    // its parent.
    progress->setProperty(kDispatchWhileOpen, true);
    progress->open();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeModalWidget() == progress; }));
    bool seen = false;
    // No events may be processed between here and ShowMessageBox: the progress dialog is already
    // modal, and the timer would take it for the box.
    OnNextModal(
        [&](QWidget* modal) {
            EXPECT_EQ(modal->parentWidget(), &window);
            // Qt deletes children with their parent. A box belonging to the progress would vanish
            // here, in the middle of its own loop.
            delete progress;
        },
        &seen);
    EXPECT_EQ(ShowMessageBox("No answer", BoxIcon::Exclamation), BoxAnswer::Ok);
    EXPECT_TRUE(seen);
    SetMessageBoxHandler(previous);
}

TEST(QtBoxes, TextsNamingPathsShowTheirCharacters) {
    const BoxHandler previous = SetMessageBoxHandler({});
    InstallQtMessageBoxHandler();
    // The names hold characters of two and three bytes in UTF-8, so a conversion byte by byte
    // would not go unnoticed.
    const char* const paths[] = {"/sites/\xC3\xA9t\xC3\xA9.pxc", "/sites/Z\xC3\xBCrich.pxc",
                                 "/sites/\xE6\x9D\xB1\xE4\xBA\xAC.pxc"};
    for (const char* path : paths) {
        const std::string text = std::string("Cannot open the setup file \"") + path + "\".";
        bool seen = false;
        OnNextModal(
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                // Back in UTF-8, the text has to equal the bytes passed in. Two bytes mistaken for
                // two Latin-1 characters would come back as four.
                EXPECT_EQ(box->text().toStdString(), text);
            },
            &seen);
        ShowMessageBox(text, BoxIcon::Stop);
        EXPECT_TRUE(seen);
    }
    SetMessageBoxHandler(previous);
}

TEST(QtBoxes, BoxesOfAnotherThreadAreShownOnTheUserInterfaceThreadOnceEach) {
    const BoxHandler previous = SetMessageBoxHandler({});
    InstallQtMessageBoxHandler();
    std::atomic<int> answered{0};
    // An OK box has one answer: the worker goes on at once, the box follows on this thread,
    // and the same failure repeated while it is up adds no second box.
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            if (ShowMessageBox("Read failed", BoxIcon::None) == BoxAnswer::Ok)
                ++answered;
    });
    // This thread processes no events while it waits here. The join can return only because the
    // worker's boxes are answered without waiting for this thread.
    worker.join();
    EXPECT_EQ(answered, 3);
    // Boxes run their own loops: a timer answers them from inside.
    QStringList shown;
    // Answers every box that comes up and notes its text, so the length of the list is the number
    // of boxes shown.
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            EXPECT_EQ(box->windowTitle(), kAppTitle);
            box->escapeButton()->click();
        }
    });
    answering.start(10);
    ASSERT_TRUE(WaitUntil([&] { return !shown.isEmpty(); }));
    // Here a time-out is the wanted result: 300 ms pass without a second box, although the worker
    // asked three times.
    EXPECT_FALSE(WaitUntil([&] { return shown.size() > 1; }, 300));
    answering.stop();
    EXPECT_EQ(shown, QStringList{"Read failed"});

    // Once shutdown has begun, a question from another thread is answered without waiting
    // for this thread, which is about to wait for that one.
    BeginShutdownBoxes();
    // Starts as Cancel, which a Yes/No question cannot return, so the Yes below must come from the
    // call.
    BoxAnswer answer = BoxAnswer::Cancel;
    std::thread asking(
        [&] { answer = ShowMessageBox("Go on?", BoxIcon::Question, BoxButtons::YesNo); });
    asking.join();
    EXPECT_EQ(answer, BoxAnswer::Yes);
    // Ends the shutdown state, so that later tests get their questions asked again.
    EndShutdownBoxes();
    SetMessageBoxHandler(previous);
}

TEST_F(SplashTest, HelpKeyInAnOpenMenuShowsTheHighlightedCommandsTopic) {
    ASSERT_TRUE(Start());
    QMenu* zones = Frame()->TopMenu(3);
    // popup() returns while the menu stays open, unlike exec(), so the test can go on to highlight
    // an entry.
    zones->popup(Frame()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(WaitUntil([zones] { return zones->isVisible(); }));
    zones->setActiveAction(Frame()->Command(ID_ZONESETUP_OPTIONS));
    // The key goes to the menu, not the frame, and the topic follows from the highlighted action.
    QTest::keyClick(zones, Qt::Key_F1);
    auto* window = Frame()->findChild<CHelpWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CurrentPage(), "setup.html#options");
    zones->hide();
}

namespace {

// The built-in help's pages and pictures, by file name.
QStringList HelpFiles(const QString& filter) {
    return QDir(QStringLiteral(":/res/help")).entryList({filter}, QDir::Files, QDir::Name);
}

QString HelpPage(const QString& name) {
    QFile file(QStringLiteral(":/res/help/") + name);
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value. A page that
    // does not open counts as a failure and reads as empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Every href="..." or src="..." of a page.
QStringList Targets(const QString& page, const char* attribute) {
    QStringList targets;
    // Captures what stands between the double quotes. Targets keep their order on the page, and a
    // repeated one stays in the list.
    const QRegularExpression pattern(QString::fromLatin1(attribute) +
                                     QStringLiteral("=\"([^\"]*)\""));
    for (auto match = pattern.globalMatch(page); match.hasNext();)
        targets << match.next().captured(1);
    return targets;
}

// The user's guide as its pages read in the checkout, all of them in one text.
std::string GuideText() {
    std::string text;
    for (const QString& name :
         QDir(QString::fromStdString(SourcePath("docs"))).entryList({QStringLiteral("*.md")})) {
        QFile file(QString::fromStdString(SourcePath("docs/")) + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The added line break keeps the last word of one file apart from the first of the next.
        // Line breaks then turn into spaces, so a name split over two lines is found as well.
        text += file.readAll().toStdString() + "\n";
    }
    // A name may run over a line's end.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

// The help is the user's guide made into pages at build time: the contents reach every page,
// and every link, anchor and picture of every page is there, with nothing to fetch.
TEST(HelpPagesTest, TheContentsReachEveryPageAndEveryLinkAndPictureIsBuiltIn) {
    // This test starts no program, so it registers the help resource itself.
    Q_INIT_RESOURCE(help);
    const QStringList pages = HelpFiles(QStringLiteral("*.html"));
    // Without these two checks, an empty list of pages would pass the loop below with nothing
    // examined.
    ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));
    ASSERT_TRUE(pages.contains(QStringLiteral("connecting.html")));
    // The contents page counts as reached from the start. Anchors are cut off the others, so
    // "setup.html#options" reaches "setup.html".
    QStringList reached{QStringLiteral("index.html")};
    for (const QString& target : Targets(HelpPage(QStringLiteral("index.html")), "href"))
        reached << target.section('#', 0, 0);
    for (const QString& name : pages) {
        EXPECT_TRUE(reached.contains(name)) << "the contents do not lead to " << name.toStdString();
        const QString page = HelpPage(name);
        EXPECT_TRUE(page.contains(QStringLiteral("<title>"))) << name.toStdString();
        // A paragraph that begins with a bar is a table that stayed plain text when the page was
        // made.
        EXPECT_FALSE(page.contains(QStringLiteral("<p>|"))) << name.toStdString() << ": a table";
        // The part before # must be one of the built-in pages, so a web address fails here. A link
        // within the same page also has to name its file, as an empty name is not in the list.
        for (const QString& target : Targets(page, "href")) {
            const QString file = target.section('#', 0, 0);
            const QString anchor = target.section('#', 1);
            ASSERT_TRUE(pages.contains(file))
                << name.toStdString() << " links to " << target.toStdString();
            if (!anchor.isEmpty()) {
                // Anchors are looked for as name attributes; an id attribute would not be found.
                EXPECT_TRUE(HelpPage(file).contains(QStringLiteral("name=\"%1\"").arg(anchor)))
                    << name.toStdString() << " links to " << target.toStdString();
            }
        }
        // Everything a page shows is built in: nothing to fetch.
        for (const QString& picture : Targets(page, "src"))
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/res/help/") + picture))
                << name.toStdString() << " shows " << picture.toStdString();
    }
    // The help window opens each page the contents lead to, as a click on its link does.
    CHelpWindow window(nullptr);
    auto* browser = window.findChild<QTextBrowser*>();
    // Puts a first page into the browser, so that backward() in the loop has one to return to.
    window.ShowTopic(0);
    for (const QString& target : Targets(HelpPage(QStringLiteral("index.html")), "href")) {
        browser->setSource(QUrl(QStringLiteral("qrc:/res/help/") + target));
        // The page reported includes the anchor but not the resource prefix, exactly as the link
        // is written.
        EXPECT_EQ(window.CurrentPage(), target);
        EXPECT_GT(browser->document()->toPlainText().size(), 200) << target.toStdString();
        browser->backward();
    }
    // Every topic a command or a sheet can ask for is one of the pages, at an anchor it has.
    QStringList topics;
    // Goes through all 65536 ids on both bases, 131072 lookups, so no table of known commands is
    // needed here. Equal topics are kept once, which leaves few pages to open below.
    for (unsigned id = 0; id <= 0xFFFF; ++id) {
        for (const unsigned base : {HID_BASE_COMMAND, HID_BASE_RESOURCE}) {
            const QString topic = CHelpWindow::PageForContext(base + id);
            if (!topics.contains(topic))
                topics << topic;
        }
    }
    // If the lookup gave the same page for everything, the checks below would still pass; this one
    // would not.
    EXPECT_GT(topics.size(), 15);
    for (const QString& topic : topics) {
        const QString file = topic.section('#', 0, 0);
        const QString anchor = topic.section('#', 1);
        EXPECT_TRUE(pages.contains(file)) << topic.toStdString();
        // The page is tested again so that a missing one is reported once and not opened as well.
        if (!anchor.isEmpty() && pages.contains(file)) {
            EXPECT_TRUE(HelpPage(file).contains(QStringLiteral("name=\"%1\"").arg(anchor)))
                << topic.toStdString();
        }
    }
}

// Every command of the menus, each one that has a prompt in the status bar, is in the guide
// under its menu name.
TEST_F(SplashTest, EveryMenuCommandIsInTheUsersGuide) {
    ASSERT_TRUE(Start());
    const std::string guide = GuideText();
    ASSERT_FALSE(guide.empty());
    int commands = 0;
    for (const QAction* action : Frame()->findChildren<QAction*>()) {
        // Leaves separators and actions without a command id or a status bar text out of the
        // count.
        if (action->statusTip().isEmpty() || action->data().toInt() == 0 || action->isSeparator())
            continue;
        const int id = action->data().toInt();
        // The port and recent-file entries name a converter or a file, not a command.
        if ((id >= ID_PORT_FIRST && id < ID_PORT_FIRST + ID_PORT_COUNT) ||
            (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + ID_FILE_MRU_COUNT))
            continue;
        // Brings the menu text to the form the guide uses: without the shortcut after the tab, the
        // ampersand and the trailing dots. "&Network port..." is looked up as "Network port".
        QString name = action->text().section('\t', 0, 0).remove('&');
        // Three typed dots are three characters to remove, the single ellipsis character is one.
        if (name.endsWith(QStringLiteral("...")))
            name.chop(3);
        else if (name.endsWith(QChar(0x2026)))
            name.chop(1);
        ++commands;
        EXPECT_NE(guide.find(name.toStdString()), std::string::npos)
            << "the guide does not name " << name.toStdString() << " (" << id << ")";
    }
    // Shows that the filters above have not left out nearly everything, in which case the loop
    // would prove little.
    EXPECT_GT(commands, 30);
}
