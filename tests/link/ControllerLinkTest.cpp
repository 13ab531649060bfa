/*
 * Runs a CControllerLink against a scripted port and checks its connection, queued frames, sending
 * and stopping. A test feeds raw bytes or unplugs the port, waits on the event recorder or the
 * port's step count, and only then looks at popped messages, written bytes or message boxes. The
 * link owns the port, so tests reach it through a plain pointer that is good only while the link
 * lives. Sending depends on the detected flag, which the fixture's Connect passes on from the
 * notification and one test sets by hand.
 */
#include "ControllerLink.h"
#include "BoxRecorder.h"
#include "LinkEventRecorder.h"
#include "MessageBox.h"
#include "ScriptedPort.h"

#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Event = CLinkEventRecorder::Event;
using Bytes = std::vector<std::uint8_t>;

constexpr unsigned kPeriodMs = 10;

// Frames as the controller sends them (address 0x01), built by hand from the envelope.
Bytes Frame(const Bytes& body, bool goodCrc = true) {
    // The CRC is taken over the plain body, before any doubling and without the address and length
    // bytes.
    std::uint16_t crc = FrameCodec::ComputeCrc16(body.data(), static_cast<int>(body.size()));
    // Flipping one bit in each CRC byte is enough to make the frame invalid: 0x1B84 would become
    // 0x1A85.
    if (!goodCrc)
        crc ^= 0x0101;
    // Marker, address, then the unstuffed body length in one byte, so a body must stay within 255
    // bytes.
    Bytes out = {0x1B, 0x02, 0x01, static_cast<std::uint8_t>(body.size())};
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc));
    // The two marker bytes are copied as they are. From the address on, every 0x1B is doubled, CRC
    // included, so that no data can look like a marker.
    Bytes stuffed(out.begin(), out.begin() + 2);
    for (std::size_t i = 2; i < out.size(); ++i) {
        stuffed.push_back(out[i]);
        if (out[i] == 0x1B)
            stuffed.push_back(0x1B);
    }
    return stuffed;
}

Bytes Concat(Bytes a, const Bytes& b) {
    // The first argument is a copy, so the caller's bytes stay unchanged and the result can be
    // assigned back to the same variable.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes BodyOf(const LinkMessage& message) {
    // A popped message carries its body length in byte 0 and the body from byte 1 on.
    return Bytes(message.get() + 1, message.get() + 1 + message[0]);
}

// The two received bodies differ in length, 8 and 9 bytes, as well as in content, so a wrong order
// or a wrong length byte shows up in the comparisons.
const Bytes kVersions = {0x00, 0xFD, 0x06, 0x01, 0x00, 0x00, 0x02, 0x05};
const Bytes kDiagnostic = {0x00, 0xFD, 0x07, 0x08, 0x01, 'a', 'b', 'c', 0x00};
// The CRC of this body is 0x1B84. Its high byte has to be doubled, so the four bytes go out as 2 +
// 1 + 1 + 4 + 2 + 1 = 11.
const Bytes kVersionsQuery = {0x00, 0xFD, 0x06, 0x01};

// A link over a scripted port, recorded; stamps are the port's step counts.
class ControllerLinkTest : public ::testing::Test {
protected:
    ControllerLinkTest() {
        auto owned = std::make_unique<CScriptedPort>();
        // The pointer has to be taken before the move below, which leaves owned empty.
        port = owned.get();
        link = std::make_unique<CControllerLink>(&events, std::move(owned));
        // Set before any test starts the link, so recorded events are stamped with the port's step
        // count. Tests compare stamps to tell which period an event belongs to.
        events.SetStamp([this] { return port->Steps(); });
    }
    ~ControllerLinkTest() override {
        // The link is stopped while the recorders and the port are still there, because the hooks
        // set on events reach back into this fixture.
        link->RequestStop();
        link->WaitStopped();
    }
    // Starts polling and waits for the connection, as the main window would see it.
    void Connect() {
        // The hook comes before Start, so the first notification can't slip past it and leave the
        // link without its detected flag.
        events.SetDetectHook([this](int flag) { link->SetDetected(flag); });
        ASSERT_TRUE(link->Start(kPeriodMs));
        ASSERT_TRUE(events.WaitFor(Event::Connected, 1));
    }
    // Gives the step count of each queued message in the order recorded. Equal stamps mean the
    // messages were queued in the same period.
    std::vector<long> QueuedStamps() const {
        std::vector<long> stamps;
        for (const auto& entry : events.Entries())
            if (entry.event == Event::MessageQueued)
                stamps.push_back(entry.stamp);
        return stamps;
    }

    // The link is declared last and so destroyed first, while the event recorder it points to
    // still exists.
    CBoxRecorder boxes;
    CLinkEventRecorder events;
    CScriptedPort* port = nullptr;
    std::unique_ptr<CControllerLink> link;
};

} // namespace

TEST_F(ControllerLinkTest, OpensWithTheControllerLineSettings) {
    Connect();
    const CScriptedPort::Line line = port->LineSettings();
    EXPECT_EQ(line.baud, 19200u);
    EXPECT_EQ(line.wordLength, 8u);
    EXPECT_EQ(line.stopBits, 0u);
    EXPECT_EQ(line.parity, 0u);
    EXPECT_EQ(line.flow, 0u);
    // A line setting that fails raises a box, so an empty list also says that none was reported as
    // failing.
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A burst (a diagnostics flood) is taken in the period that sees it, not one frame a period.
TEST_F(ControllerLinkTest, EveryFrameReceivedIsQueuedInThePeriodThatSeesItInOrder) {
    Connect();
    constexpr int kBurst = 40;
    Bytes burst = Frame(kVersions);
    for (int i = 0; i < kBurst; ++i)
        burst = Concat(burst, Frame(kDiagnostic));
    // All 41 frames are handed over in one call, so a single period finds them together.
    port->Feed(burst);
    ASSERT_TRUE(events.WaitFor(Event::MessageQueued, 1 + kBurst));
    // Parentheses matter here: they build 41 copies of one step count, where braces would make a
    // list of two numbers.
    EXPECT_EQ(QueuedStamps(), std::vector<long>(1 + kBurst, port->StepSeeingFeed()));
    LinkMessage first = link->PopMessage();
    ASSERT_TRUE(first);
    EXPECT_EQ(first[0], kVersions.size());
    EXPECT_EQ(BodyOf(first), kVersions);
    for (int i = 0; i < kBurst; ++i) {
        LinkMessage next = link->PopMessage();
        ASSERT_TRUE(next);
        EXPECT_EQ(BodyOf(next), kDiagnostic);
    }
    // An empty queue gives an empty message, which shows that nothing was queued twice.
    EXPECT_FALSE(link->PopMessage());
}

TEST_F(ControllerLinkTest, ABadCrcIsDroppedAndTheFrameBehindItQueuedInTheSamePeriod) {
    Connect();
    // The damaged frame goes first, so the good one arrives only if the decoder is ready again
    // right after a bad CRC.
    port->Feed(Concat(Frame(kDiagnostic, false), Frame(kVersions)));
    ASSERT_TRUE(events.WaitFor(Event::MessageQueued, 1));
    // Braces make a one-element list, so this also checks that the bad frame raised no queued
    // event.
    EXPECT_EQ(QueuedStamps(), std::vector<long>{port->StepSeeingFeed()});
    LinkMessage message = link->PopMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(BodyOf(message), kVersions);
    EXPECT_FALSE(link->PopMessage());
}

TEST_F(ControllerLinkTest, UnplugAndPlugGiveOneNotificationEach) {
    Connect();
    port->Feed(Frame(kVersions));
    ASSERT_TRUE(events.WaitFor(Event::MessageQueued, 1));
    // The queued frame is left unpopped on purpose of order: the last events recorded are then the
    // disconnection and the new connection.
    port->Unplug();
    ASSERT_TRUE(events.WaitFor(Event::Disconnected, 1));
    // Several failed attempts to open while the device is away.
    ASSERT_TRUE(port->WaitSteps(port->Steps() + 5));
    EXPECT_EQ(events.Count(Event::Disconnected), 1);
    EXPECT_EQ(events.Count(Event::Connected), 1);
    port->Plug();
    ASSERT_TRUE(events.WaitFor(Event::Connected, 2));
    // Three more periods give a repeated notification the time to appear before the counts are
    // checked.
    ASSERT_TRUE(port->WaitSteps(port->Steps() + 3));
    EXPECT_EQ(events.Count(Event::Connected), 2);
    EXPECT_EQ(events.Count(Event::Disconnected), 1);
    const auto entries = events.Entries();
    // The last two events must lie in different steps, so the reconnection isn't reported in the
    // period that reported the loss.
    EXPECT_GT(entries.back().stamp, entries[entries.size() - 2].stamp);
    // Only the first connection and the one after Plug count; the attempts made while the device
    // was away do not.
    EXPECT_EQ(port->Opens(), 2);
}

TEST_F(ControllerLinkTest, MessagesQueuedBeforeADisconnectionAreStillPopped) {
    Connect();
    port->Feed(Frame(kDiagnostic));
    ASSERT_TRUE(events.WaitFor(Event::MessageQueued, 1));
    port->Unplug();
    ASSERT_TRUE(events.WaitFor(Event::Disconnected, 1));
    LinkMessage message = link->PopMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(BodyOf(message), kDiagnostic);
}

TEST_F(ControllerLinkTest, SendIsRefusedUntilDetectedAndAfterADisconnection) {
    const char* refusal = "Command failed! The Zone Controller was not detected.";
    // Start is called directly instead of Connect, because Connect installs the hook that would
    // set the detected flag at once.
    ASSERT_TRUE(link->Start(kPeriodMs));
    ASSERT_TRUE(events.WaitFor(Event::Connected, 1));
    // Open, but the main window has not handled the notification yet.
    EXPECT_EQ(link->SendCommand(kVersionsQuery.data(), 4), 0);
    link->SetDetected(1);
    EXPECT_EQ(link->SendCommand(kVersionsQuery.data(), 4), 11);
    // Nothing has been received yet, so the address byte is 0x00. The CRC's high byte 0x1B appears
    // twice.
    EXPECT_EQ(port->Written(),
              (Bytes{0x1B, 0x02, 0x00, 0x04, 0x00, 0xFD, 0x06, 0x01, 0x1B, 0x1B, 0x84}));
    port->Unplug();
    ASSERT_TRUE(events.WaitFor(Event::Disconnected, 1));
    link->SetDetected(0);
    EXPECT_EQ(link->SendCommand(kVersionsQuery.data(), 4), 0);
    const std::vector<BoxRequest> shown = boxes.Boxes();
    // One box for the send before detection and one for the send after the loss; the accepted send
    // in between shows none.
    ASSERT_EQ(shown.size(), 2u);
    for (const BoxRequest& box : shown) {
        EXPECT_EQ(box.text, refusal);
        EXPECT_EQ(box.icon, BoxIcon::Stop);
        EXPECT_EQ(box.buttons, BoxButtons::Ok);
    }
    // Still the 11 bytes of the one accepted command, so neither refused send reached the port.
    EXPECT_EQ(port->Written().size(), 11u);
}

TEST_F(ControllerLinkTest, SendEchoesTheAddressOfTheLastFrameReceived) {
    Connect();
    port->Feed(Frame(kVersions));
    ASSERT_TRUE(events.WaitFor(Event::MessageQueued, 1));
    EXPECT_EQ(link->SendCommand(kVersionsQuery.data(), 4), 11);
    // Byte 2 follows the two marker bytes and is the address; Frame sends with 0x01, where a link
    // that had received nothing would write 0x00.
    EXPECT_EQ(port->Written()[2], 0x01);
}

TEST_F(ControllerLinkTest, AFrameCutByUnpluggingIsDroppedAndTheNextConnectionsFramesArrive) {
    Connect();
    const Bytes frame = Frame(kVersions);
    // Six bytes are the marker, address, length and two of the eight body bytes, so the decoder is
    // left in the middle of a body.
    port->Feed(Bytes(frame.begin(), frame.begin() + 6));
    // Waiting two steps lets the link read the partial frame before the port goes away.
    ASSERT_TRUE(port->WaitSteps(port->Steps() + 2));
    port->Unplug();
    ASSERT_TRUE(events.WaitFor(Event::Disconnected, 1));
    port->Plug();
    ASSERT_TRUE(events.WaitFor(Event::Connected, 2));
    port->Feed(Frame(kDiagnostic));
    ASSERT_TRUE(events.WaitFor(Event::MessageQueued, 1));
    LinkMessage message = link->PopMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(BodyOf(message), kDiagnostic);
    // Exactly one message came out, so the bytes of the cut frame neither formed a message nor
    // spoiled the next one.
    EXPECT_FALSE(link->PopMessage());
    // The new connection answers with the address the controller last used.
    EXPECT_EQ(link->SendCommand(kVersionsQuery.data(), 4), 11);
    EXPECT_EQ(port->Written()[2], 0x01);
}

namespace {

// Stops the link from inside OnStart, before its first period.
class StopAtStartLink : public CControllerLink {
public:
    using CControllerLink::CControllerLink;
    int starts = 0;
    int ends = 0;

protected:
    void OnStart() override {
        ++starts;
        CControllerLink::OnStart();
        // The stop is requested after the base class has done its own start work, and before the
        // link has polled the port.
        RequestStop();
    }
    void OnEnd() override {
        ++ends;
        CControllerLink::OnEnd();
    }
};

} // namespace

TEST(ControllerLinkStopTest, StopBeforeTheFirstPeriodNeverPolls) {
    auto owned = std::make_unique<CScriptedPort>();
    CScriptedPort* port = owned.get();
    StopAtStartLink link(nullptr, std::move(owned));
    ASSERT_TRUE(link.Start(kPeriodMs));
    link.WaitStopped();
    // The counters are read only after WaitStopped, when the link can't change them any more.
    EXPECT_EQ(link.starts, 1);
    // OnEnd still runs once for a link that never polled, so start and end stay paired.
    EXPECT_EQ(link.ends, 1);
    EXPECT_EQ(port->Steps(), 0);
    EXPECT_FALSE(link.IsRunning());
}

namespace {

// The application's box handler in miniature: boxes from other threads wait in a queue
// until the owning thread serves them.
class MarshalledBoxes {
public:
    // The thread that constructs the object is the owner, and it must be the one that later calls
    // Serve.
    MarshalledBoxes() : m_owner(std::this_thread::get_id()) {
        m_previous = SetMessageBoxHandler([this](const BoxRequest& request) {
            // A box raised by the owner is answered at once. Waiting would hang, since only the
            // owner serves the queue.
            if (std::this_thread::get_id() == m_owner)
                return BoxAnswer::Ok;
            std::unique_lock<std::mutex> lock(m_lock);
            // Each waiting box takes the next number and is released when m_served reaches it.
            // With boxes 1 and 2 raised, Serve sets m_served to 2 and frees both; a box 3 raised
            // later waits for another Serve.
            const long ticket = ++m_raised;
            m_texts.push_back(request.text);
            m_changed.notify_all();
            // The wait gives up the lock, which Serve and WaitRaised need to make progress.
            m_changed.wait(lock, [&] { return m_served >= ticket; });
            return BoxAnswer::Ok;
        });
    }
    // The handler captures this object, so it is replaced before the object goes; no thread may
    // still be waiting in it by then.
    ~MarshalledBoxes() { SetMessageBoxHandler(m_previous); }
    void Serve() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_served = m_raised;
        m_changed.notify_all();
    }
    bool WaitRaised(long count) {
        std::unique_lock<std::mutex> lock(m_lock);
        // Returns false after ten seconds without enough boxes, so a missing box fails the test
        // instead of hanging it.
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_raised >= count; });
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_texts;
    }

private:
    std::thread::id m_owner;
    BoxHandler m_previous;
    std::mutex m_lock;
    std::condition_variable m_changed;
    long m_raised = 0;
    long m_served = 0;
    std::vector<std::string> m_texts;
};

} // namespace

TEST(ControllerLinkStopTest, BoxRaisedByTheWorkerDoesNotBlockTheWaitForItsEnd) {
    MarshalledBoxes boxes;
    auto owned = std::make_unique<CScriptedPort>();
    CScriptedPort* port = owned.get();
    // Set before the link starts, so the very first read of data already fails.
    port->FailReads(FT_IO_ERROR);
    CLinkEventRecorder events;
    CControllerLink link(&events, std::move(owned));
    ASSERT_TRUE(link.Start(kPeriodMs));
    ASSERT_TRUE(events.WaitFor(Event::Connected, 1));
    // One byte is enough to give the link something to read, and so to run into the failure.
    port->Feed({0x1B});
    // The worker now sits in the Read failure box until this thread serves it.
    ASSERT_TRUE(boxes.WaitRaised(1));
    link.RequestStop();
    // The worker can't end before its box is answered, so the callback serves boxes while this
    // thread waits. A plain wait here would leave both threads waiting for each other.
    link.WaitStopped([&] { boxes.Serve(); });
    EXPECT_FALSE(link.IsRunning());
    EXPECT_EQ(boxes.Texts().at(0), "USB function Read failed: FT_IO_ERROR");
}

TEST(ControllerLinkStopTest, FailingLineSettingsAreShownAndTheConnectionStillAnnounced) {
    CBoxRecorder boxes;
    auto owned = std::make_unique<CScriptedPort>();
    // The failure is set through owned before the move, so it is in place when the port is first
    // opened.
    owned->FailSettings(FT_INVALID_PARAMETER);
    CLinkEventRecorder events;
    CControllerLink link(&events, std::move(owned));
    ASSERT_TRUE(link.Start(kPeriodMs));
    ASSERT_TRUE(events.WaitFor(Event::Connected, 1));
    link.RequestStop();
    link.WaitStopped();
    std::vector<std::string> texts;
    for (const BoxRequest& box : boxes.Boxes())
        texts.push_back(box.text);
    // All three calls appear once and in this order, so a failing setting doesn't keep the next
    // ones from being tried.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "USB function PutFlowControl failed: FT_INVALID_PARAMETER",
                         "USB function SetBaudRate failed: FT_INVALID_PARAMETER",
                         "USB function SetDataParameters failed: FT_INVALID_PARAMETER"}));
}

TEST_F(ControllerLinkTest, BodyTooLongForAFrameIsNotSent) {
    // The link has to be detected here, or both sends would return 0 for that reason and raise a
    // box.
    Connect();
    // 256 is one more than the length byte can hold.
    const Bytes tooLong(256, 0x00);
    EXPECT_EQ(link->SendCommand(tooLong.data(), static_cast<int>(tooLong.size())), 0);
    // The length 120 fits its byte, but doubling makes 240 body bytes, and with at least 6 more
    // for marker, address, length and CRC the frame passes the 200-byte buffer.
    const Bytes escapes(120, 0x1B);
    EXPECT_EQ(link->SendCommand(escapes.data(), static_cast<int>(escapes.size())), 0);
    EXPECT_TRUE(port->Written().empty());
    EXPECT_TRUE(boxes.Boxes().empty());
}
