#include "ConnectIdentification.h"
#include "ControllerFacts.h"
#include "MainFrm.h"
#include "PortPane.h"
#include "ProgramSettings.h"
#include "PxcconfigView.h"
#include "RecentFileList.h"
#include "ShellTestSupport.h"
#include "ZcsimProcess.h"
#include "resource.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

const QString kDash = QStringLiteral(" \u2013 ");
const QString kThreeSplitters =
    QStringLiteral("controller 02.05, 3 splitters (230001-QR-101 \u2026) answering");
const char* const kFirmwareRequest = "request 00 FD 06 01";
const char* const kStatusRequest = "request 00 FD 06 03";
const char* const kSerialRequest = "request 00 FD 06 04";

// The window on a simulated controller of three splitters, asking who it is on connect.
class ConnectIdentificationTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CConnectIdentification::SetEnabled(true);
        m_site = WriteSetup("site.pxc", "Lobby");
        StartSim({"--splitters", "3"});
    }
    // A simulator runs once: another installation is another one.
    void StartSim(const std::vector<std::string>& options) {
        m_simulator = std::make_unique<CZcsimProcess>();
        ASSERT_TRUE(m_simulator->Start(options));
        qputenv("PXCCONFIG_PORT", QByteArray::fromStdString(m_simulator->LinkPath()));
        m_port = QFile::decodeName(QByteArray::fromStdString(m_simulator->LinkPath()));
    }
    void TearDown() override {
        ShellTest::TearDown();
        if (m_simulator)
            m_simulator->Stop();
    }
    void StartProgram() { ASSERT_TRUE(Start({m_site})); }
    QString PaneText() const { return Frame()->PortPane()->text(); }
    bool WaitForPane(const QString& words, int ms = 10000) {
        return WaitUntil([&] { return PaneText() == m_port + kDash + words; }, ms);
    }
    QStringList OutputLines() const {
        QStringList lines;
        const QListWidget* output = Frame()->GetActiveView()->Controls().output;
        for (int i = 0; i < output->count(); ++i)
            lines << output->item(i)->text();
        return lines;
    }
    // The requests zcsim has received, in order.
    std::vector<std::string> Requests() const {
        std::vector<std::string> requests;
        for (const std::string& line : m_simulator->Lines())
            if (line.rfind("request ", 0) == 0)
                requests.push_back(line);
        return requests;
    }
    // The requests, once zcsim has said at least count of them: it says each before it
    // answers, but its lines reach the test on a thread of their own, which may come to them
    // after the answer has reached the window.
    std::vector<std::string> RequestsOnceSaid(std::size_t count) const {
        WaitUntil([&] { return Requests().size() >= count; });
        return Requests();
    }

    std::unique_ptr<CZcsimProcess> m_simulator;
    QString m_site;
    QString m_port;
};

} // namespace

TEST_F(ConnectIdentificationTest, AnAnsweringControllerIsNamedInThePaneWithoutALineOrABox) {
    StartProgram();
    ASSERT_TRUE(WaitForPane(kThreeSplitters)) << PaneText().toStdString();
    EXPECT_EQ(Frame()->PaneText(), "Zone Controller is connected.");
    EXPECT_EQ(RequestsOnceSaid(3),
              (std::vector<std::string>{kFirmwareRequest, kStatusRequest, kSerialRequest}));
    // The quiet answers still reach what the report learns.
    ASSERT_TRUE(WaitUntil([] { return LearnedFromController().serialNumbers.size() == 3; }));
    EXPECT_EQ(LearnedFromController().firmware.front().major, 2);
    EXPECT_TRUE(OutputLines().isEmpty()) << OutputLines().join('\n').toStdString();
    EXPECT_TRUE(m_boxes.Boxes().empty());
    // The first identification of the start names its port too.
    EXPECT_NE(ReadLog().find("Zone Controller on " + m_port.toStdString() +
                             ": controller 02.05, splitters 230001-QR-101, 230002-QR-102, "
                             "230003-QR-103 (230001-QR-101_"),
              std::string::npos)
        << ReadLog();

    // Asked from the menu, the same answer is the user's: its lines appear.
    Frame()->Command(ID_SYSTEMINFO_SERIALNUMBERS)->trigger();
    ASSERT_TRUE(WaitUntil(
        [&] { return OutputLines().contains("Splitter Unit 3 Serial Number: 230003-QR-103"); }));
    EXPECT_EQ(PaneText(), m_port + kDash + kThreeSplitters);
}

TEST_F(ConnectIdentificationTest, NoSplittersIsSaidInThePaneNotInABox) {
    StartSim({"--splitters", "0"});
    StartProgram();
    ASSERT_TRUE(WaitForPane("controller 02.05, no splitters answering"))
        << PaneText().toStdString();
    EXPECT_EQ(RequestsOnceSaid(3),
              (std::vector<std::string>{kFirmwareRequest, kStatusRequest, kSerialRequest}));
    // Splitter Serial Numbers asked from the menu would say it in a box; asked here, nothing.
    QTest::qWait(300);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_TRUE(OutputLines().isEmpty()) << OutputLines().join('\n').toStdString();
}

TEST_F(ConnectIdentificationTest, ASilentControllerIsNotAnsweringUntilAFrameArrives) {
    // The firmware request goes unanswered; the rest is not asked.
    ASSERT_TRUE(m_simulator->Command("ignore 1"));
    StartProgram();
    ASSERT_TRUE(WaitForPane("no answer yet"));
    ASSERT_TRUE(WaitForPane("not answering", 6000)) << PaneText().toStdString();
    EXPECT_EQ(RequestsOnceSaid(1), std::vector<std::string>{kFirmwareRequest});
    EXPECT_EQ(Frame()->PaneText(), "Zone Controller is connected.");
    // The window's own time-out line is for what the user asked.
    EXPECT_TRUE(OutputLines().isEmpty()) << OutputLines().join('\n').toStdString();
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_NE(ReadLog().find("not answering (No answer from the Zone Controller to Firmware "
                             "Versions within 3 s.)"),
              std::string::npos);

    ASSERT_TRUE(m_simulator->Command("diag still here"));
    ASSERT_TRUE(WaitForPane("controller answering"));
}

TEST_F(ConnectIdentificationTest, UnpluggedHalfwayItAsksAgainOnceThePortIsBack) {
    ASSERT_TRUE(m_simulator->Command("unplug-at 2"));
    StartProgram();
    ASSERT_TRUE(WaitForPane("gone (unplugged?)"));
    EXPECT_EQ(RequestsOnceSaid(2), (std::vector<std::string>{kFirmwareRequest, kStatusRequest}));
    ASSERT_TRUE(m_simulator->Command("plug"));
    ASSERT_TRUE(WaitForPane(kThreeSplitters)) << PaneText().toStdString();
    EXPECT_EQ(RequestsOnceSaid(5),
              (std::vector<std::string>{kFirmwareRequest, kStatusRequest, kFirmwareRequest,
                                        kStatusRequest, kSerialRequest}));
    // The only line is the pane's own about the unplugged port.
    const QStringList lines = OutputLines();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("has gone (unplugged?)")) << lines[0].toStdString();
}

TEST_F(ConnectIdentificationTest, TurnedOffNothingIsSentAndTheChoiceIsKept) {
    QAction* identify = nullptr;
    {
        // On unless turned off.
        ProgramSettings().clear();
        EXPECT_TRUE(CConnectIdentification::IsEnabled());
    }
    CConnectIdentification::SetEnabled(false);
    StartProgram();
    identify = Frame()->Command(ID_SYSTEMINFO_IDENTIFY);
    ASSERT_NE(identify, nullptr);
    EXPECT_EQ(identify->text(), "&Identify on Connect");
    EXPECT_TRUE(identify->isCheckable());
    EXPECT_FALSE(identify->isChecked());
    ASSERT_TRUE(WaitUntil([&] { return Frame()->PaneText() == "Zone Controller is connected."; }));
    EXPECT_FALSE(m_simulator->WaitForLine("request", CZcsimProcess::Duration(1500)));
    // The pane's state follows the connection in an event of its own.
    EXPECT_TRUE(WaitForPane("no answer yet")) << PaneText().toStdString();

    identify->trigger();
    EXPECT_TRUE(CConnectIdentification::IsEnabled());
    EXPECT_NE(ReadLog().find("Identify on Connect: on"), std::string::npos);
    // Turned on again, the attached controller is asked at once, and at the next connection.
    ASSERT_TRUE(WaitForPane(kThreeSplitters)) << PaneText().toStdString();
    EXPECT_EQ(RequestsOnceSaid(3),
              (std::vector<std::string>{kFirmwareRequest, kStatusRequest, kSerialRequest}));
    ASSERT_TRUE(m_simulator->Command("unplug"));
    ASSERT_TRUE(WaitForPane("gone (unplugged?)"));
    ASSERT_TRUE(m_simulator->Command("plug"));
    ASSERT_TRUE(WaitForPane(kThreeSplitters)) << PaneText().toStdString();
}
