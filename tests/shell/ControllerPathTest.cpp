/*
 * Runs the program against a simulated controller and follows commands from the menu to the device
 * and back to the setup, form, output list, message boxes and log. The fixture starts the
 * simulator, names its port in the environment, starts the program and waits until the pane says
 * connected, so a test begins with a live link. Triggering a command mostly just starts the work:
 * the tests wait for a request line, a box or a changed value before they compare. Boxes are
 * recorded and answered by the test's own rule, so no one has to click.
 */
#include "ControllerCommands.h"
#include "ControllerLink.h"
#include "LinkAccess.h"
#include "LogFile.h"
#include "MainFrm.h"
#include "PxcconfigView.h"
#include "ShellTestSupport.h"
#include "ZcsimProcess.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kRefusal = "Command failed! The Zone Controller was not detected.";

// The program on a simulated Zone Controller of two CLASS_A splitters.
class ControllerPathTest : public ShellTest {
protected:
    // Called from SetUp, not from a constructor, so a derived fixture's override takes effect. No
    // options gives the two splitters; "--splitters", "0" gives none.
    virtual std::vector<std::string> SimOptions() const { return {}; }
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(m_sim.Start(SimOptions()));
        // LinkPath() is read after the simulator has started, and the variable is set before the
        // program starts and looks for its port.
        qputenv("PXCCONFIG_PORT", QByteArray::fromStdString(m_sim.LinkPath()));
        const QString site = WriteSetup("site.pxc", "Lobby");
        ASSERT_TRUE(Start({site}));
        ASSERT_TRUE(WaitForPane(kConnectedText));
    }
    void TearDown() override {
        // The program goes first, while the device it has open still exists.
        ShellTest::TearDown();
        m_sim.Stop();
    }
    bool WaitForPane(const QString& text) {
        return WaitUntil([&] { return Frame()->PaneText() == text; });
    }
    void Run(int command) { Frame()->Command(command)->trigger(); }
    QStringList OutputLines() const {
        QStringList lines;
        const QListWidget* output = Frame()->GetActiveView()->Controls().output;
        for (int i = 0; i < output->count(); ++i)
            lines << output->item(i)->text();
        return lines;
    }

    // The texts of the boxes so far, one to a line, for failure messages and for finding part of a
    // text, where Count() is asked for a whole one.
    std::string BoxTexts() const {
        std::string texts;
        for (const BoxRequest& box : m_boxes.Boxes())
            texts += box.text + "\n";
        return texts;
    }

    static inline const QString kConnectedText = "Zone Controller is connected.";
    static inline const QString kNotConnectedText = "Zone Controller is NOT connected.";
    CZcsimProcess m_sim;
};

// The same with a controller that finds no splitters.
class NoSplittersPathTest : public ControllerPathTest {
protected:
    std::vector<std::string> SimOptions() const override { return {"--splitters", "0"}; }
};

} // namespace

TEST_F(ControllerPathTest, SendThenGetConfigurationReloadsTheSetupFromTheController) {
    EXPECT_EQ(GetLink()->IsDetected(), 1);
    Run(IDC_SEND_CONFIG);
    // The wait is over at exactly one such box.
    ASSERT_TRUE(WaitUntil([&] {
        return m_boxes.Count("Zone Controller was successfully programmed.") == 1;
    })) << BoxTexts();

    // Change the setup and the form, then read the controller's configuration back over it.
    QLineEdit* code = Frame()->GetActiveView()->Controls().ZoneCode(0, 0);
    // The field and the setup are changed separately, so the test shows that both are overwritten
    // by what is read back: zone code 0 returns to 1, and time-out 25 to 10.
    code->setText("0");
    m_app->Setup()->SetZoneCode(0, 0, 0);
    m_app->Setup()->SetSilenceTimeout(25);
    // A box with just an OK button gets OK and any other gets Yes, so a question asked on the way
    // does not stop the command.
    m_boxes.SetAnswer([](const BoxRequest& box) {
        return box.buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Yes;
    });
    Run(IDC_GET_CONFIG);
    ASSERT_TRUE(m_sim.WaitForLine("request 00 FD 06 02"));
    // The request line shows that the controller was asked; the time-out going from 25 back to 10
    // shows that its answer has reached the setup.
    ASSERT_TRUE(WaitUntil([&] { return m_app->Setup()->GetSilenceTimeout() == 10; }));
    EXPECT_EQ(m_app->Setup()->GetGroupZones(0)[0], 1);
    EXPECT_EQ(code->text(), "1");
    EXPECT_EQ(m_app->Setup()->GetSplitterCount(), 2);
}

TEST_F(ControllerPathTest, SystemInfoCommandsReportInTheOutputListAndTheLog) {
    struct Case {
        int command;
        const char* request;
    };
    const Case cases[] = {
        {ID_SYSTEMINFO_FIRMWARE, "request 00 FD 06 01"},
        {ID_SYSTEMINFO_SERIALNUMBERS, "request 00 FD 06 04"},
        {ID_SYSTEMINFO_SPLITTERSTATUS, "request 00 FD 06 03"},
    };
    for (const Case& c : cases) {
        // Counted before the command runs, since the list keeps the lines of the earlier cases:
        // the wait is for one line more than there was.
        const int before = static_cast<int>(OutputLines().size());
        Run(c.command);
        ASSERT_TRUE(m_sim.WaitForLine(c.request)) << c.request;
        ASSERT_TRUE(WaitUntil([&] { return OutputLines().size() > before; })) << c.request;
        const std::string log = ReadLog();
        // The newest line of the list has to be in the log word for word.
        EXPECT_NE(log.find(OutputLines().constLast().toStdString()), std::string::npos)
            << c.request;
    }
    EXPECT_NE(ReadLog().find("OnSysteminfoFirmware"), std::string::npos);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(ControllerPathTest, CommandsAreRefusedWhileTheControllerIsGoneAndWorkAgainAfter) {
    ASSERT_TRUE(m_sim.Command("unplug"));
    ASSERT_TRUE(WaitForPane(kNotConnectedText));
    for (int command : {ID_SYSTEMINFO_FIRMWARE, ID_SYSTEMINFO_SERIALNUMBERS,
                        ID_SYSTEMINFO_SPLITTERSTATUS, IDC_SEND_CONFIG}) {
        // Emptied for each command, so the single box found below belongs to this one.
        m_boxes.Clear();
        Run(command);
        // No wait is needed: a refusal is shown before Run() returns. ASSERT, because the next
        // lines read element 0.
        ASSERT_EQ(m_boxes.Boxes().size(), 1u) << command;
        EXPECT_EQ(m_boxes.Boxes()[0].text, kRefusal);
        EXPECT_EQ(m_boxes.Boxes()[0].icon, BoxIcon::Stop);
    }
    // Sent whatever the outcome, the firmware command's trace pair is in the log.
    EXPECT_NE(ReadLog().find("OnSysteminfoFirmware"), std::string::npos);

    ASSERT_TRUE(m_sim.Command("plug"));
    ASSERT_TRUE(WaitForPane(kConnectedText));
    // Clears the refusal left by the last command of the loop, which would spoil the count of 0
    // below.
    m_boxes.Clear();
    Run(ID_SYSTEMINFO_FIRMWARE);
    EXPECT_TRUE(m_sim.WaitForLine("request 00 FD 06 01"));
    EXPECT_EQ(m_boxes.Count(kRefusal), 0);
}

TEST_F(ControllerPathTest, MessagesInQuickSuccessionReachTheOutputListInOrder) {
    for (const char* text : {"diag first", "diag second", "diag third"})
        ASSERT_TRUE(m_sim.Command(text));
    ASSERT_TRUE(WaitUntil([&] { return OutputLines().size() >= 3; }));
    // Indexes 0 to 2 are right because connecting has put no line in the list; an earlier line
    // would shift all three.
    const QStringList lines = OutputLines();
    EXPECT_TRUE(lines[0].contains("first"));
    EXPECT_TRUE(lines[1].contains("second"));
    EXPECT_TRUE(lines[2].contains("third"));
}

TEST_F(ControllerPathTest, ExitWithTheDeviceAttachedStopsTheWorkerAndWritesTheLog) {
    EXPECT_EQ(m_app->ExitInstance(), 0);
    // After the exit both ways to the link, the global one and the program's, must give null, not
    // a pointer to a closed link.
    EXPECT_EQ(GetLink(), nullptr);
    EXPECT_EQ(m_app->GetLink(), nullptr);
    // The last lines are on disk now, not only at the end of the process.
    std::ifstream in(g_logFile.Path());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Zone Controller is connected."), std::string::npos);
    // The device was closed by the worker: the simulator sees the terminal hang up and can
    // be plugged again.
    EXPECT_TRUE(m_sim.Command("unplug"));
}

TEST_F(NoSplittersPathTest, SendConfigurationSaysNoSplittersWereDetected) {
    Run(IDC_SEND_CONFIG);
    const std::string verdict =
        "No splitters were detected. Unable to program the Zone Controller.";
    ASSERT_TRUE(WaitUntil([&] { return m_boxes.Count(verdict) == 1; })) << BoxTexts();
    // Other boxes may have come up on the way, so the icon is checked on the one with the verdict;
    // the wait above ensures there is one.
    for (const BoxRequest& box : m_boxes.Boxes()) {
        if (box.text == verdict) {
            EXPECT_EQ(box.icon, BoxIcon::Stop);
        }
    }
}

// Sending and verifying, then saving: nothing is left unsaved, whichever way the label changed.
TEST_F(ControllerPathTest, SavingAfterSendAndVerifyLeavesNothingUnsaved) {
    m_boxes.SetAnswer([](const BoxRequest& box) {
        return box.buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Yes;
    });
    Run(IDC_SEND_CONFIG);
    ASSERT_TRUE(WaitUntil([&] {
        return m_boxes.Count("Zone Controller was successfully programmed.") == 1;
    })) << BoxTexts();
    Run(ID_CONTROLLER_SENDVERIFY);
    // The verdict alone is not enough: the save below should come after the controller work has
    // ended, so the wait also asks that it is no longer busy.
    ASSERT_TRUE(WaitUntil([&] {
        return !Frame()->Controller()->IsBusy() &&
               m_boxes.Count("Verified: the Zone Controller holds the configuration sent.") == 1;
    })) << BoxTexts();

    // The label is changed in the field and in the setup, and the setup is marked modified, so the
    // save has something to write and a flag to clear.
    Frame()->GetActiveView()->Controls().labels[0]->setText(QStringLiteral("Front desk"));
    m_app->Setup()->SetGroupLabel("Front desk", 0);
    m_app->Setup()->SetModifiedFlag();
    ASSERT_TRUE(Frame()->Files().OnFileSave());
    EXPECT_FALSE(m_app->Setup()->IsModified());
    // The bare file name in the title shows that the window, too, no longer marks the setup as
    // changed.
    EXPECT_EQ(Frame()->windowTitle(), "site - QR7 Paxmere Programmer 2");
}

// A new count typed and sent by its shortcut while its field still has the focus: what is sent
// follows the count sent, not the one the setup held before.
TEST_F(ControllerPathTest, ACountStillBeingTypedIsTheOneTheConfigurationIsBuiltFor) {
    m_boxes.SetAnswer([](const BoxRequest& box) {
        return box.buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Yes;
    });
    const struct {
        int command;
        const char* verdict;
    } cases[] = {
        {IDC_SEND_CONFIG, "Zone Controller was successfully programmed."},
        {ID_CONTROLLER_SENDVERIFY, "Verified: the Zone Controller holds the configuration sent."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Three in the setup, with music on the third splitter's zones; the controller has two.
        m_app->Setup()->SetSplitterCount(3);
        m_app->Setup()->SetBgMusicZone(0, 1);
        m_app->Setup()->SetBgMusicZone(5, 1);
        // Puts the three into the field, so that the 2 set next differs from what the setup holds.
        Frame()->LoadForm();
        QLineEdit* splitters = Frame()->GetActiveView()->Controls().splitters;
        splitters->setFocus(Qt::OtherFocusReason);
        // setText() does not emit editingFinished and the focus stays here, so the setup still
        // holds 3 when the command starts. The command itself has to take the 2 from the field.
        splitters->setText(QStringLiteral("2"));
        Run(c.command);
        // Ends on success or on the known failure text, so a wrong build is reported at once with
        // its boxes instead of after a time-out. Waiting for not busy keeps the second command
        // from starting during the first.
        ASSERT_TRUE(WaitUntil([&] {
            return !Frame()->Controller()->IsBusy() &&
                   (m_boxes.Count(c.verdict) == 1 ||
                    BoxTexts().find("bad zone configuration") != std::string::npos);
        })) << BoxTexts()
            << OutputLines().join('\n').toStdString();
        EXPECT_EQ(m_boxes.Count(c.verdict), 1) << BoxTexts();
        // Each pass counts its own boxes; the setup is put back to three splitters at the top of
        // the loop.
        m_boxes.Clear();
    }
}
