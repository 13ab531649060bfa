/*
 * Runs the program against ports that the test controls and checks what the port pane, the Port
 * menu, the output list and the log say about them. A port comes from an environment variable, a
 * menu entry or the stored choice, and is a plain file, a held pty, a simulator process or a
 * ser2net server in front of one. The program reacts by itself over time, so a case first waits
 * for the pane's text and then looks at the rest. Restart ends one program and starts the next,
 * which tells a stored choice from one kept in memory.
 */
#include "PortPane.h"
#include "ConnectIdentification.h"
#include "HeldPty.h"
#include "HelpWindow.h"
#include "MainFrm.h"
#include "NetworkPortDialog.h"
#include "OtherPortDialog.h"
#include "PortDiscovery.h"
#include "PortLock.h"
#include "PortMenu.h"
#include "ProgramNames.h"
#include "ProgramSettings.h"
#include "PxcconfigView.h"
#include "RecentFileList.h"
#include "Ser2netProcess.h"
#include "ShellTestSupport.h"
#include "ZcsimProcess.h"
#include "resource.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Stands between the port's name and its state. Pane texts are compared whole, so the en dash and
// both spaces have to match the program's exactly.
const QString kDash = QStringLiteral(" \u2013 ");

// Port paths are kept as file-system bytes while the pane shows characters, so a path passes
// through here before it is compared with a text.
QString Decoded(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The port pane, the first failure's line and the Port menu, on a program started on the
// port a case names (none: the first FTDI converter).
class PortPaneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_site = WriteSetup("site.pxc", "Lobby");
    }
    // The lister and the answer are set through static and free functions, and some of the lambdas
    // given to them refer to locals of a test body that has ended by now. They are cleared before
    // the base class does its own clean-up.
    void TearDown() override {
        CPortMenu::SetLister({});
        SetOtherPortAnswer({});
        ShellTest::TearDown();
    }
    // An empty name removes the variable instead of setting it to nothing, which leaves the
    // program to its stored choice or to Automatic.
    static void UsePort(const std::string& port) {
        if (port.empty())
            qunsetenv(kPortVariable);
        else
            qputenv(kPortVariable, QByteArray::fromStdString(port));
    }
    void StartProgram() { ASSERT_TRUE(Start({m_site})); }
    // The old program is ended and destroyed before the next one starts, so what the new one knows
    // of the old must have been stored outside it.
    void Restart() {
        m_app->ExitInstance();
        m_app.reset();
        StartProgram();
    }
    // Asked of the frame at each use: Restart replaces the whole program, and a pointer kept from
    // before it would point to a destroyed pane.
    CPortPane* Pane() const { return Frame()->PortPane(); }
    // States that the pane passes through on the way are ignored; the full text has to match. On
    // false the caller can still print the text the pane stopped at.
    bool WaitForPane(const QString& text) {
        return WaitUntil([&] { return Pane()->text() == text; }, 10000);
    }
    QStringList OutputLines() const {
        QStringList lines;
        const QListWidget* output = Frame()->GetActiveView()->Controls().output;
        for (int i = 0; i < output->count(); ++i)
            lines << output->item(i)->text();
        return lines;
    }
    // Lets the link try the port a few more times.
    static void LetPeriodsPass() { QTest::qWait(4 * 250); }
    // With a converter plugged in, the text "No FTDI converter found" would not come, so tests
    // that wait for it drop that case or skip.
    static bool FtdiConverterAttached() { return !FindFtdiPorts().empty(); }

    QString m_site;
};

} // namespace

// Starts one program per port and checks the same things of each: the pane's text, its accessible
// name, the frame's text, and the number and wording of the output lines.
TEST_F(PortPaneTest, EveryPortStateInPlainWordsAndTheFirstFailureOnceWithItsFix) {
    const std::string missing = QFile::encodeName(Folder() + "/no-device").toStdString();
    const std::string plain = QFile::encodeName(Folder() + "/plain").toStdString();
    // The file only has to exist: it can be opened, but it is no terminal. The temporary QFile
    // closes it again at the end of the statement.
    QFile(Decoded(plain)).open(QIODevice::WriteOnly);
    CHeldPty held;
    ASSERT_FALSE(held.Path().empty());
    // O_NOCTTY keeps the pty from becoming this process's controlling terminal. The lock lasts as
    // long as this descriptor is open, so it is closed only after the last case. LOCK_NB makes a
    // lock already taken fail at once instead of hanging.
    const int holder = ::open(held.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // The program names who holds the port: this test.
    const std::optional<PortHolder> holding = FindPortHolder(held.Path());
    ASSERT_TRUE(holding.has_value());
    EXPECT_EQ(holding->pid, ::getpid());
    // The holder's text depends on the process that runs the test, so the expected words are built
    // from what was found and not written out.
    const QString holderText = QString::fromStdString(PortHolderText(*holding));
    const std::string locked = QFile::encodeName(Folder() + "/locked").toStdString();
    QFile(Decoded(locked)).open(QIODevice::WriteOnly);
    QFile(Decoded(locked)).setPermissions({});

    // Each string in fix has to occur in the one output line, in any order. With fix empty, the
    // output list has to stay empty.
    struct Case {
        std::string port;
        QString pane;
        std::vector<QString> fix; // what the output line says; nothing for no line
    };
    // A missing port shows in the pane alone; a port that is there but cannot be used also gets a
    // line.
    std::vector<Case> cases = {
        {missing, Decoded(missing) + kDash + "not found", {}},
        {plain,
         Decoded(plain) + kDash + "not a serial port",
         {"Cannot use " + Decoded(plain) + " for the Zone Controller: it is not a serial port.",
          "System Info > Port"}},
        {held.Path(),
         Decoded(held.Path()) + kDash + "in use by " + holderText,
         {"Cannot open the Zone Controller port " + Decoded(held.Path()) + ": " + holderText +
              " holds it.",
          "Close that program"}},
    };
    // Root opens a file whatever its permissions say, so this case can be shown only to an
    // ordinary user.
    if (::geteuid() != 0)
        cases.push_back(
            {locked,
             Decoded(locked) + kDash + "permission denied (see Help)",
             {"permission denied", "sudo usermod -aG dialout $USER", "log out and in again"}});
    if (!FtdiConverterAttached())
        cases.push_back({"", "No FTDI converter found", {}});
    for (const Case& c : cases) {
        UsePort(c.port);
        // On the first pass no program is running yet; later the previous one has to end before
        // the next starts.
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        StartProgram();
        ASSERT_TRUE(WaitForPane(c.pane)) << Pane()->text().toStdString();
        // What a screen reader reads is the text itself.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(Pane());
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->text(QAccessible::Name), c.pane);
        EXPECT_EQ(Frame()->PaneText(), "Zone Controller is NOT connected.");
        // The wait of 4 x 250 ms lets the port be tried again after the first failure. A line
        // written at each try would be there more than once by then.
        LetPeriodsPass();
        const QStringList lines = OutputLines();
        if (c.fix.empty()) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        for (const QString& words : c.fix)
            EXPECT_TRUE(lines[0].contains(words)) << lines[0].toStdString();
        // The log has to hold the same line word for word, not just the fragments.
        EXPECT_NE(ReadLog().find(lines[0].toStdString()), std::string::npos);
    }
    ::close(holder);
}

// Follows one connection through its states: open but silent, answering, gone, and open again. In
// between, a box held open on purpose delays the handling of an answer that has already arrived.
TEST_F(PortPaneTest, TheControllerAnswersOnceAFrameHasArrivedAndAnsweredRequestsDoNotTimeOut) {
    CZcsimProcess sim;
    ASSERT_TRUE(sim.Start());
    UsePort(sim.LinkPath());
    StartProgram();
    const QString port = Decoded(sim.LinkPath());
    ASSERT_TRUE(WaitForPane(port + kDash + "no answer yet"));
    // The frame's text says connected once the port is open, while the port pane still reports
    // that no answer came; the two tell different things.
    ASSERT_TRUE(WaitUntil([&] { return Frame()->PaneText() == "Zone Controller is connected."; }));
    // Nothing goes out until the user asks.
    EXPECT_FALSE(sim.WaitForLine("request", CZcsimProcess::Duration(600)));

    // The verdict box stays open past the answer time while the firmware answer, received
    // meanwhile, waits behind it for dispatch: it was answered all the same.
    const std::string verdict = "Zone Controller was successfully programmed.";
    // 3500 ms is longer than the 3 s a request may wait. QTest::qWait keeps processing events, so
    // timers go on firing behind the box; a box with any other text is answered at once.
    m_boxes.SetAnswer([&](const BoxRequest& box) {
        if (box.text == verdict)
            QTest::qWait(3500);
        return BoxAnswer::Ok;
    });
    // Both requests are made back to back, so the firmware answer can arrive while the first
    // request's verdict box is still up.
    Frame()->Command(IDC_SEND_CONFIG)->trigger();
    Frame()->Command(ID_SYSTEMINFO_FIRMWARE)->trigger();
    ASSERT_TRUE(WaitUntil(
        [&] { return OutputLines().contains("Zone Controller Firmware version: 02.05"); }));
    EXPECT_EQ(Pane()->text(), port + kDash + "controller answering");
    // A request that timed out would have left a line beginning with these words.
    for (const QString& line : OutputLines())
        EXPECT_FALSE(line.startsWith("No answer")) << line.toStdString();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, verdict);

    ASSERT_TRUE(sim.Command("unplug"));
    ASSERT_TRUE(WaitForPane(port + kDash + "gone (unplugged?)"));
    ASSERT_TRUE(sim.Command("plug"));
    // The port starts over at "no answer yet": the answer received before the unplugging does not
    // count for the new connection.
    ASSERT_TRUE(WaitForPane(port + kDash + "no answer yet"));
    sim.Stop();
}

// A narrow window keeps the port pane's state in sight: the port is shortened in its middle,
// and a screen reader still reads all of it.
TEST_F(PortPaneTest, ANarrowWindowShortensThePortNotTheStateAtTheEnd) {
    StartProgram();
    // A maximized window would not keep the size set next.
    Frame()->showNormal();
    Frame()->resize(640, 480);
    // The path has 5 + 120 + 8 = 133 characters, far more than fit into a window 640 pixels wide.
    // The state goes straight into the pane, without a real port of that name.
    const PortState state{"/tmp/" + std::string(120, 'x') + "/ttyUSB0", PortCondition::Opened,
                          true};
    Pane()->SetState(state);
    QCoreApplication::processEvents();
    // Makes sure that there is something to shorten: text() stays the full text, ShownText() is
    // what is left of it at this width.
    ASSERT_LT(Pane()->width(), Pane()->fontMetrics().horizontalAdvance(Pane()->text()));
    const QString shown = Pane()->ShownText();
    EXPECT_TRUE(shown.startsWith("/tmp/")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("controller answering")) << shown.toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Pane())->text(QAccessible::Name),
              CPortPane::TextFor(state));
}

TEST_F(PortPaneTest, AClickOrF1OnThePaneOpensTheConnectionHelp) {
    StartProgram();
    // Gives an empty string for a hidden window as well as for none. With the hide() after each
    // step, a page left over from the step before cannot pass for a newly opened one.
    const auto helpPage = [&] {
        auto* window = Frame()->findChild<CHelpWindow*>();
        return window && window->isVisible() ? window->CurrentPage() : QString();
    };
    QTest::mouseClick(Pane(), Qt::LeftButton);
    EXPECT_EQ(helpPage(), "connecting.html");
    Frame()->findChild<CHelpWindow*>()->hide();

    // The pane has to be reachable with the Tab key, or F1 on it would need a mouse first.
    EXPECT_TRUE(Pane()->focusPolicy() & Qt::TabFocus);
    Frame()->activateWindow();
    Pane()->setFocus();
    QTest::keyClick(Pane(), Qt::Key_F1);
    EXPECT_EQ(helpPage(), "connecting.html");
    Frame()->findChild<CHelpWindow*>()->hide();

    Frame()->Command(ID_HELP_CONNECTING)->trigger();
    EXPECT_EQ(helpPage(), "connecting.html");
}

TEST_F(PortPaneTest, ThePortSubmenuFollowsTheSystemInfoCommands) {
    StartProgram();
    // Menus and entries are fetched by position, and separators count. The title check comes first
    // so that a shifted menu bar fails here and not in the entries.
    QMenu* info = Frame()->TopMenu(4);
    ASSERT_EQ(info->title(), "&System Info");
    const QList<QAction*> items = info->actions();
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[2], Frame()->Command(ID_SYSTEMINFO_SPLITTERSTATUS));
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4], Frame()->Command(ID_SYSTEMINFO_IDENTIFY));
    EXPECT_EQ(items[5], Frame()->Command(ID_SYSTEMINFO_NAME));
    EXPECT_EQ(items[6]->menu(), Frame()->PortMenu()->Menu());
    EXPECT_EQ(items[6]->text(), "&Port");
    // The last menu of the bar; the Controller menu comes before it.
    QMenu* helpMenu = Frame()->TopMenu(6);
    ASSERT_EQ(helpMenu->title(), "&Help");
    const QList<QAction*> help = helpMenu->actions();
    EXPECT_EQ(help[1], Frame()->Command(ID_HELP_CONNECTING));
    EXPECT_EQ(help[1]->text(), "Connecting the &Zone Controller");
}

// Uses four program runs: the choice is made in the first, found again in the second, overridden
// by the variable in the third, and back in the fourth until Automatic replaces it.
TEST_F(PortPaneTest, ThePortChoiceOutlivesARestartAndThePortVariableWins) {
    if (FtdiConverterAttached())
        GTEST_SKIP() << "an FTDI converter is attached: Automatic would take it";
    CZcsimProcess first;
    CZcsimProcess second;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    // The second converter has a stable name, which is what the choice keeps.
    const std::string stable =
        QFile::encodeName(Folder() + "/usb-FTDI_FT232R_USB_UART_B2-if00-port0").toStdString();
    ASSERT_EQ(::symlink(second.LinkPath().c_str(), stable.c_str()), 0);
    CPortMenu::SetLister([&] {
        return std::vector<SerialPortInfo>{
            {first.LinkPath(), "", "0403", "6001", "A1", true, true},
            {second.LinkPath(), stable, "0403", "6015", "B2", true, true},
        };
    });
    UsePort("");
    StartProgram();
    // The substitute list feeds the menu, not Automatic: no converter is found although both
    // listed ports carry FTDI numbers.
    ASSERT_TRUE(WaitForPane("No FTDI converter found"));

    CPortMenu* menu = Frame()->PortMenu();
    menu->Refresh();
    // Automatic comes first and the listed ports follow in order, so two ports give three choices
    // and index 2 is the second port.
    QList<QAction*> choices = menu->Choices();
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0]->text(), "&Automatic");
    EXPECT_TRUE(choices[0]->isChecked());
    EXPECT_EQ(choices[2]->text(), "&2 " + Decoded(second.LinkPath()) + kDash +
                                      "FTDI 0403:6015, serial B2, " + Decoded(stable));
    choices[2]->trigger();
    const QString chosen = Decoded(stable) + kDash + "no answer yet";
    ASSERT_TRUE(WaitForPane(chosen));
    // The setting is written when the entry is triggered, before the program ends, and it holds
    // the stable name instead of the path listed first.
    EXPECT_EQ(QSettings(QString::fromLatin1(kSettingsKey), "pxcconfig").value("Settings/Port"),
              Decoded(stable));

    Restart();
    ASSERT_TRUE(WaitForPane(chosen));
    Frame()->PortMenu()->Refresh();
    EXPECT_TRUE(Frame()->PortMenu()->Choices()[2]->isChecked());

    UsePort(first.LinkPath());
    Restart();
    ASSERT_TRUE(WaitForPane(Decoded(first.LinkPath()) + kDash + "no answer yet"));
    // The pointer fetched earlier belonged to the program that Restart has just ended.
    menu = Frame()->PortMenu();
    menu->Refresh();
    // The notice is the menu's first entry but is not among the choices, so index 2 still means
    // the second port. That port stays checked: the variable decides the connection and leaves the
    // stored choice alone.
    EXPECT_EQ(menu->Menu()->actions()[0]->text(),
              "PXCCONFIG_PORT=" + Decoded(first.LinkPath()) + " overrides this choice");
    EXPECT_FALSE(menu->Menu()->actions()[0]->isEnabled());
    EXPECT_TRUE(menu->Choices()[2]->isChecked());

    // Automatic again, taken without a restart.
    UsePort("");
    Restart();
    ASSERT_TRUE(WaitForPane(chosen));
    Frame()->PortMenu()->Choices()[0]->trigger();
    ASSERT_TRUE(WaitForPane("No FTDI converter found"));
    EXPECT_EQ(Frame()->PaneText(), "Zone Controller is NOT connected.");
    // Automatic is stored as the absence of the setting, not as a value of its own.
    EXPECT_FALSE(
        QSettings(QString::fromLatin1(kSettingsKey), "pxcconfig").contains("Settings/Port"));
    EXPECT_NE(ReadLog().find("Port chosen: Automatic"), std::string::npos);
}

// A serial server on the network, chosen under Port > Network port...: the pane names it by
// its address, the window identifies and programs the controller behind it, says when the
// connection drops and when nothing listens, and reconnects by itself.
TEST_F(PortPaneTest, TheWindowProgramsThroughANetworkPortChosenInTheMenu) {
    if (!CSer2netProcess::Available())
        GTEST_SKIP() << "ser2net is not installed (scripts/packages.txt lists it)";
    if (FtdiConverterAttached())
        GTEST_SKIP() << "an FTDI converter is attached: Automatic would take it";
    // These two texts are checked without a program or a server. The scheme is dropped from the
    // address, and the brackets around an IPv6 host stay.
    EXPECT_EQ(CPortPane::TextFor({"rfc2217://[::1]:4001", PortCondition::Connecting}, {}),
              QStringLiteral("connecting to [::1]:4001\u2026"));
    CConnectIdentification::State silent;
    silent.silent = true;
    EXPECT_EQ(CPortPane::TextFor({"tcp://site.example:2001", PortCondition::Opened}, silent),
              "site.example:2001" + kDash + "server connected, controller not answering");
    CZcsimProcess sim;
    ASSERT_TRUE(sim.Start({"--splitters", "2", "--programmed"}));
    CSer2netProcess server;
    ASSERT_TRUE(server.Start(sim.LinkPath(), CSer2netProcess::Mode::Rfc2217));
    const QString name = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    // The version and the splitters in the text awaited below come from the identification, so it
    // is switched on before the program starts.
    CConnectIdentification::SetEnabled(true);
    UsePort("");
    StartProgram();
    ASSERT_TRUE(WaitForPane("No FTDI converter found"));

    CPortMenu* menu = Frame()->PortMenu();
    menu->Refresh();
    // Found by the command id in its data, because its position depends on how many ports are
    // listed.
    QAction* network = nullptr;
    for (QAction* action : menu->Menu()->actions())
        if (action->data().toInt() == ID_PORT_NETWORK)
            network = action;
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->text(), QStringLiteral("&Network port..."));
    // The dialog is filled in and accepted as the installer would.
    bool filled = false;
    // The trigger below does not return until the dialog is closed. The timer therefore runs
    // inside the dialog's own event loop, looking every 10 ms until the dialog is up.
    QTimer fill;
    QObject::connect(&fill, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CNetworkPortDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->Host()->setText("127.0.0.1");
        dialog->PortNumber()->setValue(server.Port());
        filled = dialog->Address() == QString::fromStdString(server.Address());
        dialog->accept();
        fill.stop();
    });
    fill.start(10);
    network->trigger();
    ASSERT_TRUE(filled);
    const QString answering =
        name + kDash +
        QStringLiteral("controller 02.05, 2 splitters (230001-QR-101 \u2026) answering");
    ASSERT_TRUE(WaitForPane(answering)) << Pane()->text().toStdString();
    EXPECT_EQ(ProgramSettings().value("Settings/Port").toString(),
              QString::fromStdString(server.Address()));
    menu->Refresh();
    EXPECT_EQ(CPortMenu::RecentNetworkPorts(),
              QStringList{QString::fromStdString(server.Address())});
    EXPECT_TRUE(menu->Choices().back()->isChecked());

    Frame()->Command(IDC_SEND_CONFIG)->trigger();
    ASSERT_TRUE(WaitUntil(
        [&] { return m_boxes.Count("Zone Controller was successfully programmed.") == 1; }));

    server.Kill();
    ASSERT_TRUE(WaitUntil([&] {
        return Pane()->text() == name + kDash + "connection refused (is the server running?)";
    })) << Pane()->text().toStdString();
    EXPECT_EQ(Frame()->PaneText(), "Zone Controller is NOT connected.");
    // The server returns on the same port number, so the stored address is valid again and nothing
    // has to be chosen in the menu.
    ASSERT_TRUE(server.Start(sim.LinkPath(), CSer2netProcess::Mode::Rfc2217, server.Port()));
    ASSERT_TRUE(WaitForPane(answering)) << Pane()->text().toStdString();
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Port chosen: " + server.Address()), std::string::npos);
    // The controller is logged with the port it answered on.
    EXPECT_NE(log.find("Zone Controller on " + server.Address() + ": controller 02.05"),
              std::string::npos)
        << log;
}

// Other port... takes a port the system does not list, typed by its name, and keeps it as the
// choice; a name that is no port is refused and changes nothing.
TEST_F(PortPaneTest, OtherPortTakesATypedPortAndKeepsIt) {
    CZcsimProcess sim;
    ASSERT_TRUE(sim.Start());
    // With an empty list, the simulator's port can be reached only by typing it.
    CPortMenu::SetLister([] { return std::vector<SerialPortInfo>{}; });
    UsePort("");
    StartProgram();
    // Takes the last entry afresh at each call, so it also works after a Restart; the text check
    // shows that it is the right one.
    const auto other = [&] {
        Frame()->PortMenu()->Refresh();
        const QList<QAction*> actions = Frame()->PortMenu()->Menu()->actions();
        EXPECT_EQ(actions.back()->text(), "&Other port...");
        return actions.back();
    };
    QStringList offered;
    // Replaces the dialog: it notes the text offered as the current port and returns the typed
    // one. The typed text is captured by value because the lambda is still used after this call
    // has returned.
    const auto answer = [&](const QString& typed) {
        SetOtherPortAnswer([&offered, typed](QWidget*, const QString& current) {
            offered << current;
            return typed;
        });
    };
    answer("../setup.pxc");
    other()->trigger();
    EXPECT_FALSE(
        QSettings(QString::fromLatin1(kSettingsKey), "pxcconfig").contains("Settings/Port"));

    answer(Decoded(sim.LinkPath()));
    other()->trigger();
    // Compares only the port and the dash, so any state of the chosen port will do.
    const auto onChosen = [&] {
        return WaitUntil([&] { return Pane()->text().startsWith(Decoded(sim.LinkPath()) + kDash); },
                         10000);
    };
    ASSERT_TRUE(onChosen()) << Pane()->text().toStdString();
    EXPECT_EQ(QSettings(QString::fromLatin1(kSettingsKey), "pxcconfig").value("Settings/Port"),
              Decoded(sim.LinkPath()));
    Restart();
    ASSERT_TRUE(onChosen()) << Pane()->text().toStdString();
    other()->trigger();
    // The first two calls offer nothing, since the refused name was not stored. The third, after
    // the restart, offers the port that the second one stored.
    EXPECT_EQ(offered, QStringList({"", "", Decoded(sim.LinkPath())}));
}
