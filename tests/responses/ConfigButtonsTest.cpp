/*
 * Drives the send and get configuration commands against a controller link whose port records its
 * bytes instead of reaching hardware. RequestConfiguration asks for confirmation first and
 * SendConfigCommand does not; both then go through the link set with SetLink. The tests compare
 * the recorded frame, the message boxes and the number of new keystroke log entries. An entry is
 * logged for each command, even when it is declined, refused or has no link.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <stdlib.h>

#include "ConfigExchange.h"
#include "ControllerLink.h"
#include "FrameCodec.h"
#include "LinkAccess.h"
#include "LogFile.h"
#include "RecordingPort.h"
#include "RequestBodies.h"
#include "ResponsesFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts an opened, detected link in place for each test and takes it away afterwards.
class ConfigButtonsTest : public ResponsesTest {
protected:
    void SetUp() override {
        ResponsesTest::SetUp();
        m_link = std::make_unique<CControllerLink>(nullptr, std::make_unique<CRecordingPort>(wire));
        ASSERT_TRUE(m_link->GetDevice().Open());
        // Without this the commands are refused with a message box and nothing reaches the port.
        m_link->SetDetected(1);
        SetLink(m_link.get());
        // The static initializer runs once per process, so all tests of a run share one folder,
        // and its random number keeps runs apart.
        static const std::string folder = [] {
            const auto path = std::filesystem::temp_directory_path() /
                              ("pxc-responses-" + std::to_string(std::random_device{}()));
            std::filesystem::create_directories(path);
            return path.generic_string();
        }();
        ASSERT_NE(g_logFile.OpenKeystrokeLog(folder), 0);
        // The log already holds entries from earlier tests, so SendsLogged and GetsLogged report
        // the difference from these counts. The log must be open before they are taken.
        m_sentBefore = LogCount(kSendEntry);
        m_askedBefore = LogCount(kGetEntry);
    }
    void TearDown() override {
        // The link is withdrawn before the fixture destroys it, so no pointer to a dead link stays
        // behind.
        SetLink(nullptr);
        ResponsesTest::TearDown();
    }

    CControllerLink& Link() { return *m_link; }
    int SendsLogged() const { return LogCount(kSendEntry) - m_sentBefore; }
    int GetsLogged() const { return LogCount(kGetEntry) - m_askedBefore; }
    // Receives what the port writes. It is declared ahead of m_link and so is destroyed after the
    // link and its port.
    Bytes wire;

private:
    static constexpr const char* kSendEntry = " : OnSendConfig";
    static constexpr const char* kGetEntry = " : OnGetConfig";

    // How many entries of the keystroke log, kept in one folder for the run, end with text.
    static int LogCount(const std::string& text) {
        g_logFile.FlushPending();
        std::ifstream file(g_logFile.Path());
        int count = 0;
        for (std::string line; std::getline(file, line);)
            count += line.size() >= text.size() &&
                     line.compare(line.size() - text.size(), text.size(), text) == 0;
        return count;
    }

    std::unique_ptr<CControllerLink> m_link;
    int m_sentBefore = 0;
    int m_askedBefore = 0;
};

const char* const kWarning =
    "Executing this command will overwrite your current configuration. Do you wish to proceed?";

TEST_F(ConfigButtonsTest, GetConfigurationSendsTheQueryOnYesOnly) {
    for (BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
        boxRecorder.Clear();
        wire.clear();
        boxRecorder.Queue(answer);
        RequestConfiguration();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, kWarning);
        EXPECT_EQ(Boxes()[0].caption, "Warning");
        EXPECT_EQ(Boxes()[0].icon, BoxIcon::Exclamation);
        EXPECT_EQ(Boxes()[0].buttons, BoxButtons::YesNo);
        // The frame is 0x1B 0x02, the body length 5 as two bytes with the high one first, the five
        // query bytes, and the CRC of the body.
        if (answer == BoxAnswer::Yes)
            EXPECT_EQ(wire, (Bytes{0x1B, 0x02, 0, 5, 0, 0xFD, 6, 2, 1, 0x62, 0x28}));
        else
            EXPECT_TRUE(wire.empty());
    }
    EXPECT_TRUE(sink.lines.empty());
    // Both rounds are counted, the declined one too.
    EXPECT_EQ(GetsLogged(), 2);
}

TEST_F(ConfigButtonsTest, SendConfigurationWritesTheBodyAsOneFrame) {
    ConfigSettings settings{1, 17, 0, 10, 1, 5};
    settings.zoneCodes[0] = 1;
    settings.zoneCodes[44] = 87;
    settings.bgMusic[0] = settings.bgMusic[67] = 1;
    const Bytes body = BuildConfigCommand(settings, 68);
    // 64 bytes of header, settings and group records, one count byte, and the two music zones 1
    // and 68.
    ASSERT_EQ(body.size(), 67u);
    SendConfigCommand(body);
    ASSERT_EQ(wire.size(), 4 + body.size() + 2);
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 4), (Bytes{0x1B, 0x02, 0, 67}));
    EXPECT_EQ(Bytes(wire.begin() + 4, wire.end() - 2), body);
    // The CRC covers the body alone, without the four bytes before it, and is sent high byte
    // first.
    const std::uint16_t crc = FrameCodec::ComputeCrc16(body.data(), 67);
    EXPECT_EQ(wire[wire.size() - 2], crc >> 8);
    EXPECT_EQ(wire.back(), crc & 0xFF);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(SendsLogged(), 1);
}

TEST_F(ConfigButtonsTest, UndetectedControllerRefusesWithTheLinksMessage) {
    Link().SetDetected(0);
    SendConfigCommand(Bytes(65, 0));
    // The answer is queued after the send, whose refusal box comes first and needs no answer.
    boxRecorder.Queue(BoxAnswer::Yes);
    RequestConfiguration();
    EXPECT_TRUE(wire.empty());
    // One refusal for the send, then the confirmation and a second refusal for the query: the
    // question is asked before the link turns the command down.
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[0].text, "Command failed! The Zone Controller was not detected.");
    EXPECT_EQ(Boxes()[1].text, kWarning);
    EXPECT_EQ(Boxes()[2].text, Boxes()[0].text);
    EXPECT_EQ(SendsLogged(), 1);
    EXPECT_EQ(GetsLogged(), 1);
}

TEST_F(ConfigButtonsTest, WithoutLinkNothingIsSent) {
    SetLink(nullptr);
    SendConfigCommand(Bytes(65, 0));
    boxRecorder.Queue(BoxAnswer::Yes);
    RequestConfiguration();
    // With no link at all the commands end silently; the one box is the query's confirmation.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, kWarning);
    EXPECT_TRUE(wire.empty());
    EXPECT_EQ(SendsLogged(), 1);
    EXPECT_EQ(GetsLogged(), 1);
}

} // namespace
