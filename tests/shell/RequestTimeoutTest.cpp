#include "ControllerFacts.h"
#include "HeldPty.h"
#include "MainFrm.h"
#include "PortPane.h"
#include "PxcconfigView.h"
#include "ShellTestSupport.h"
#include "SimFrames.h"
#include "resource.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

const std::string kSendTimeout =
    "No answer from the Zone Controller to Send Configuration within 3 s.";
const std::string kFirmwareTimeout =
    "No answer from the Zone Controller to Firmware Versions within 3 s.";
// The answer time, the check that runs once a period, and what a busy machine adds.
constexpr qint64 kLatestMs = 3000 + 250 + 500;

// A port where a controller ought to be: it reads what the program sends and never answers,
// until the test makes it.
class SilentPort {
public:
    SilentPort() : m_pty(O_NONBLOCK) {}
    // As if the converter were unplugged: the program's side reads no more.
    void Close() { m_pty.Close(); }
    const std::string& Path() const { return m_pty.Path(); }
    // Everything the program has written so far.
    std::vector<std::uint8_t> Drain() {
        std::uint8_t buffer[512];
        ssize_t n;
        while ((n = ::read(m_pty.Master(), buffer, sizeof buffer)) > 0)
            m_received.insert(m_received.end(), buffer, buffer + n);
        return m_received;
    }
    void Answer(const std::vector<std::uint8_t>& body) {
        const std::vector<std::uint8_t> frame = BuildFrame(1, body);
        ASSERT_EQ(::write(m_pty.Master(), frame.data(), frame.size()),
                  static_cast<ssize_t>(frame.size()));
    }

private:
    CHeldPty m_pty;
    std::vector<std::uint8_t> m_received;
};

class RequestTimeoutTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_FALSE(m_port.Path().empty());
        qputenv("PXCCONFIG_PORT", QByteArray::fromStdString(m_port.Path()));
        ASSERT_TRUE(Start({WriteSetup("site.pxc", "Lobby")}));
        ASSERT_TRUE(
            WaitUntil([&] { return Frame()->PaneText() == "Zone Controller is connected."; }));
    }
    int Lines(const std::string& text) const {
        const QListWidget* output = Frame()->GetActiveView()->Controls().output;
        int count = 0;
        for (int i = 0; i < output->count(); ++i)
            count += output->item(i)->text().toStdString() == text ? 1 : 0;
        return count;
    }
    int Boxes(const std::string& firstLine) const {
        int count = 0;
        for (const BoxRequest& box : m_boxes.Boxes())
            count += box.text.rfind(firstLine + "\n", 0) == 0 ? 1 : 0;
        return count;
    }

    SilentPort m_port;
};

} // namespace

TEST_F(RequestTimeoutTest, ASilentControllerTimesEachRequestOutOnceAndALateAnswerIsStillShown) {
    QElapsedTimer clock;
    clock.start();
    Frame()->Command(IDC_SEND_CONFIG)->trigger();
    Frame()->Command(ID_SYSTEMINFO_FIRMWARE)->trigger();
    ASSERT_TRUE(
        WaitUntil([&] { return Lines(kSendTimeout) == 1 && Lines(kFirmwareTimeout) == 1; }, 10000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 3000);
    EXPECT_LE(elapsed, kLatestMs);
    // Both requests did go out.
    const std::vector<std::uint8_t> sent = m_port.Drain();
    EXPECT_GT(sent.size(), 65u + 4u);

    ASSERT_EQ(Boxes(kSendTimeout), 1);
    const BoxRequest box = m_boxes.Boxes().back();
    EXPECT_EQ(box.icon, BoxIcon::Exclamation);
    // The configuration went out: what the controller holds is for Compare to tell.
    for (const char* hint :
         {"not known", "Compare with Zone Controller", "cable", "powered", "port"})
        EXPECT_NE(box.text.find(hint), std::string::npos) << hint;
    EXPECT_EQ(LearnedFromController().lastSend.result,
              "not known whether programmed: " + kSendTimeout);
    // A query times out with its line only.
    EXPECT_EQ(Boxes(kFirmwareTimeout), 0);
    const std::string log = ReadLog();
    EXPECT_NE(log.find(kSendTimeout), std::string::npos);
    EXPECT_NE(log.find(kFirmwareTimeout), std::string::npos);

    // The answer that comes late is dispatched as ever, and nothing times out twice.
    m_port.Answer({0x00, 0xFD, 0x06, 0x01, 0x00, 0x00, 0x02, 0x05});
    const auto shown = [&] { return Lines("Zone Controller Firmware version: 02.05") == 1; };
    ASSERT_TRUE(WaitUntil(shown, 10000));
    EXPECT_TRUE(Frame()->PortPane()->text().endsWith("controller answering"));
    QTest::qWait(1000);
    EXPECT_EQ(Lines(kSendTimeout), 1);
    EXPECT_EQ(Lines(kFirmwareTimeout), 1);
    EXPECT_EQ(Boxes(kSendTimeout), 1);
}

TEST_F(RequestTimeoutTest, GetConfigurationTimesOutWithItsBoxAndTheOtherQueriesWithTheirLines) {
    Frame()->Command(IDC_GET_CONFIG)->trigger(); // the warning is answered Yes
    Frame()->Command(ID_SYSTEMINFO_SPLITTERSTATUS)->trigger();
    Frame()->Command(ID_SYSTEMINFO_SERIALNUMBERS)->trigger();
    const std::string get = "No answer from the Zone Controller to Get Configuration within 3 s.";
    const std::string status = "No answer from the Zone Controller to Splitter Status within 3 s.";
    const std::string serials =
        "No answer from the Zone Controller to Splitter Serial Numbers within 3 s.";
    ASSERT_TRUE(WaitUntil(
        [&] { return Lines(get) == 1 && Lines(status) == 1 && Lines(serials) == 1; }, 10000));
    EXPECT_EQ(Boxes(get), 1);
    EXPECT_EQ(Boxes(status) + Boxes(serials), 0);
}

TEST_F(RequestTimeoutTest, GetConfigurationEndsAtOnceWhenThePortGoes) {
    Frame()->Command(IDC_GET_CONFIG)->trigger(); // the warning is answered Yes
    m_port.Close();
    const std::string ended = "Get Configuration ended: the Zone Controller was disconnected.";
    ASSERT_TRUE(WaitUntil([&] { return Lines(ended) == 1; }, 10000));
    EXPECT_EQ(m_boxes.Boxes().back().text, ended);
    // Nothing is left waiting to time out later.
    QTest::qWait(3500);
    EXPECT_EQ(Lines("No answer from the Zone Controller to Get Configuration within 3 s."), 0);
    EXPECT_EQ(Lines(ended), 1);
}
