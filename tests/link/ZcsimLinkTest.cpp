/*
 * Runs CControllerLink against the zcsim simulator over a pseudo-terminal. A test sends a command
 * body or tells the simulator to misbehave, and the link's worker thread reports what happens to
 * the event recorder. The tests wait for counted events and port states instead of sleeping, then
 * take the queued messages and compare their bodies. The fixture starts the simulator before the
 * link and stops the link before the simulator; the test of two ports does this by itself.
 */
#include "BoxRecorder.h"
#include "ControllerLink.h"
#include "LinkEventRecorder.h"
#include "MessageBox.h"
#include "PortDiscovery.h"
#include "ZcsimProcess.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Event = CLinkEventRecorder::Event;
using Bytes = std::vector<std::uint8_t>;

constexpr unsigned kPeriodMs = 20;
const Bytes kVersionsQuery = {0x00, 0xFD, 0x06, 0x01};
const Bytes kStatesQuery = {0x00, 0xFD, 0x06, 0x03};
// zcsim's default installation: controller 2.5, two splitters at 1.3.
const Bytes kVersions = {0x00, 0xFD, 0x06, 0x01, 0x00, 0x00, 0x02,
                         0x05, 0x01, 0x01, 0x03, 0x02, 0x01, 0x03};
// Like the versions above, a response begins with the four bytes of its query.
const Bytes kStates = {0x00, 0xFD, 0x06, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};

// The first byte of a message holds the length of the body that follows it and is not part of the
// result. An empty message pointer gives an empty body, so a missing message fails a comparison
// instead of crashing.
Bytes BodyOf(const LinkMessage& message) {
    return message ? Bytes(message.get() + 1, message.get() + 1 + message[0]) : Bytes();
}

// The link against zcsim on a real pseudo-terminal; the link finds it through
// PXCCONFIG_PORT, set before the worker starts and cleared after it has ended.
class ZcsimLinkTest : public ::testing::Test {
protected:
    // The order matters: the path exists only once the simulator runs, the worker reads the
    // variable, and the detect hook has to be in place before the worker reports its first
    // connection. Waiting for that connection lets each test begin with an open port.
    void SetUp() override {
        m_boxes.SetAnswer([](const BoxRequest& request) {
            ADD_FAILURE() << "unexpected box: " << request.text;
            return BoxAnswer::Ok;
        });
        ASSERT_TRUE(sim.Start());
        ::setenv(kPortVariable, sim.LinkPath().c_str(), 1);
        link = std::make_unique<CControllerLink>(&events);
        events.SetDetectHook([this](int flag) { link->SetDetected(flag); });
        ASSERT_TRUE(link->Start(kPeriodMs));
        ASSERT_TRUE(events.WaitFor(Event::Connected, 1));
    }
    // The worker is stopped before the link is destroyed and while the simulator still runs, so
    // the shutdown is not taken for an unplugged converter.
    void TearDown() override {
        link->RequestStop();
        link->WaitStopped();
        link.reset();
        ::unsetenv(kPortVariable);
        sim.Stop();
    }
    void Send(const Bytes& body) {
        ASSERT_GT(link->SendCommand(body.data(), static_cast<int>(body.size())), 0);
    }
    // Waits for the next queued message and takes it.
    Bytes NextMessage() {
        // The recorder counts events from the start of the test, so the third call waits until
        // three messages have been queued in all, not for one more from now.
        const int wanted = ++m_taken;
        EXPECT_TRUE(events.WaitFor(Event::MessageQueued, wanted));
        return BodyOf(link->PopMessage());
    }

    CZcsimProcess sim;
    CLinkEventRecorder events;
    std::unique_ptr<CControllerLink> link;

private:
    CBoxRecorder m_boxes;
    int m_taken = 0;
};

} // namespace

TEST_F(ZcsimLinkTest, LineIs19200Baud8N1WithoutFlowControl) {
    // The link has already set the line by the time Connected is reported. A second descriptor
    // sees the same settings because they belong to the terminal.
    const int fd = ::open(sim.LinkPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (CSTOPB | PARENB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
}

TEST_F(ZcsimLinkTest, QueryGoesOutAndItsResponseIsQueued) {
    Send(kVersionsQuery);
    EXPECT_TRUE(sim.WaitForLine("request 00 FD 06 01"));
    EXPECT_EQ(NextMessage(), kVersions);
}

TEST_F(ZcsimLinkTest, ConfigurationIsStoredAndReadBack) {
    // The body has 67 bytes: 4 that name the command, 6 settings, nine groups of 6 and 3 at the
    // end. The groups differ in their first byte, which runs from 91 to 99.
    Bytes command = {0x00, 0xFD, 0x05, 0x05, 0, 2, 0, 10, 1, 5};
    for (int g = 0; g < 9; ++g)
        command.insert(command.end(), {static_cast<std::uint8_t>(91 + g), 1, 2, 71, 0, 0});
    command.insert(command.end(), {2, 1, 4});
    Send(command);
    EXPECT_EQ(NextMessage(), (Bytes{0x00, 0xFD, 0x05, 0x05, 0x00}));
    Send({0x00, 0xFD, 0x06, 0x02, 0x01});
    const Bytes response = NextMessage();
    // The response has the same values in another order. The nine groups take up positions 7 to
    // 60, then come the last three bytes of the command, and 0, 10, 1, 5, which stood before the
    // groups in the command, now end the body.
    ASSERT_EQ(response.size(), 66u + 2u);
    EXPECT_EQ(response[4], 0);
    EXPECT_EQ(response[5], 0);
    EXPECT_EQ(response[6], 2);
    EXPECT_EQ(Bytes(response.begin() + 7, response.begin() + 13), (Bytes{91, 1, 2, 71, 0, 0}));
    EXPECT_EQ(Bytes(response.begin() + 61, response.end()), (Bytes{2, 1, 4, 0, 10, 1, 5}));
}

TEST_F(ZcsimLinkTest, FaultyFramesAreDroppedAndGoodOnesStillArrive) {
    ASSERT_TRUE(sim.Command("corrupt"));
    Send(kStatesQuery);
    // No message will arrive for this query, so the simulator's own output shows when the damaged
    // response has been dealt with.
    ASSERT_TRUE(sim.WaitForLine("response 00 FD 06 03"));
    ASSERT_TRUE(sim.Command("noise 40"));
    Send(kVersionsQuery);
    EXPECT_EQ(NextMessage(), kVersions);
    ASSERT_TRUE(sim.Command("split"));
    Send(kStatesQuery);
    EXPECT_EQ(NextMessage(), kStates);
    // Three queries but two messages: the damaged response was not queued.
    EXPECT_EQ(events.Count(Event::MessageQueued), 2);
}

TEST_F(ZcsimLinkTest, DiagnosticMessageArrives) {
    ASSERT_TRUE(sim.Command("diag hello"));
    EXPECT_EQ(NextMessage(), (Bytes{0x00, 0xFD, 0x07, 0x0C, 0x00, 'h', 'e', 'l', 'l', 'o', 0x00}));
}

TEST_F(ZcsimLinkTest, FloodIsDeliveredInOrderWithoutLoss) {
    ASSERT_TRUE(sim.Command("flood 1"));
    for (int k = 1; k <= 6; ++k) {
        const Bytes body = NextMessage();
        ASSERT_GT(body.size(), 5u);
        // Leaves out the five bytes before the text and the zero byte after it. The size check
        // above keeps the start from passing the end.
        const std::string text(body.begin() + 5, body.end() - 1);
        EXPECT_EQ(text, "flood " + std::to_string(k));
    }
}

TEST_F(ZcsimLinkTest, UnplugAndPlugAreSeenByTheLink) {
    ASSERT_TRUE(sim.Command("unplug"));
    ASSERT_TRUE(events.WaitFor(Event::Disconnected, 1));
    EXPECT_EQ(link->IsDetected(), 0);
    ASSERT_TRUE(sim.Command("plug"));
    // The count includes the connection made in SetUp, so the second one is the reconnection.
    ASSERT_TRUE(events.WaitFor(Event::Connected, 2));
    // The link goes on trying at each period while the port is gone, yet that must not count as
    // further disconnections.
    EXPECT_EQ(events.Count(Event::Disconnected), 1);
    Send(kVersionsQuery);
    EXPECT_EQ(NextMessage(), kVersions);
}

TEST_F(ZcsimLinkTest, ThePortStateFollowsTheFirstFrameAndTheUnplugging) {
    const std::string port = sim.LinkPath();
    ASSERT_TRUE(events.WaitForPortState({port, PortCondition::Opened, false}));
    Send(kVersionsQuery);
    ASSERT_TRUE(events.WaitForPortState({port, PortCondition::Opened, true}));
    // Later frames change nothing.
    Send(kStatesQuery);
    // Waiting for the port state took no message, so the first response is still queued and comes
    // out before the second.
    EXPECT_EQ(NextMessage(), kVersions);
    EXPECT_EQ(NextMessage(), kStates);
    ASSERT_TRUE(sim.Command("unplug"));
    ASSERT_TRUE(events.WaitForPortState({port, PortCondition::Vanished, false}));
    ASSERT_TRUE(sim.Command("plug"));
    ASSERT_TRUE(events.WaitForPortState({port, PortCondition::Opened, false}));
    // Each change once, and the missing port stayed "gone" rather than "not found".
    EXPECT_EQ(events.PortStates(), (std::vector<PortState>{
                                       {port, PortCondition::Opened, false},
                                       {port, PortCondition::Opened, true},
                                       {port, PortCondition::Vanished, false},
                                       {port, PortCondition::Opened, false},
                                   }));
}

// Needs two simulators and no port variable, since the variable would override every choice; it
// therefore manages its own link and not the fixture's.
TEST(ZcsimLinkChoice, AnotherChosenPortIsTakenAtTheNextPeriod) {
    CZcsimProcess first;
    CZcsimProcess second;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    ::unsetenv(kPortVariable);
    CLinkEventRecorder events;
    CControllerLink link(&events);
    events.SetDetectHook([&](int flag) { link.SetDetected(flag); });
    link.SetChosenPort(first.LinkPath());
    ASSERT_TRUE(link.Start(kPeriodMs));
    ASSERT_TRUE(events.WaitForPortState({first.LinkPath(), PortCondition::Opened, false}));
    // Nothing is restarted here: the running worker has to notice the new choice and change ports
    // by itself.
    link.SetChosenPort(second.LinkPath());
    ASSERT_TRUE(events.WaitForPortState({second.LinkPath(), PortCondition::Opened, false}));
    // The port's state is announced first, then the connection it came with.
    ASSERT_TRUE(events.WaitFor(Event::Connected, 2));
    EXPECT_EQ(events.Count(Event::Disconnected), 1);
    EXPECT_EQ(events.Count(Event::Connected), 2);
    ASSERT_GT(link.SendCommand(kVersionsQuery.data(), 4), 0);
    // The request shows up at the second simulator, so the commands go there and not only the
    // reported state has changed.
    EXPECT_TRUE(second.WaitForLine("request 00 FD 06 01"));
    link.RequestStop();
    link.WaitStopped();
}

TEST_F(ZcsimLinkTest, KillingTheSimulatorIsADisconnection) {
    // The simulator gets no chance to unplug in order. The system closes its end of the terminal,
    // and the link has to recognise the hang-up.
    sim.Kill();
    ASSERT_TRUE(events.WaitFor(Event::Disconnected, 1));
    EXPECT_EQ(link->IsDetected(), 0);
}
