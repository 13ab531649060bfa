// The controller unplugged (zcsim closing its terminal) in the middle of a frame and in the
// middle of a Send Configuration: one disconnected notification, every command refused with
// the box until it is back, messages queued before still there, one connected notification,
// and every frame of the new connection delivered.

#include "ZcsimLinkFixture.h"

namespace {

const char* const kRefusal = "Command failed! The Zone Controller was not detected.";

class Unplug : public ZcsimLinkFixture {
protected:
    // The second half of a split response comes long after the test is over.
    std::vector<std::string> SimOptions() const override { return {"--split-delay", "60000"}; }

    // zcsim's default installation takes this configuration: class A, 2 splitters.
    static Bytes ConfigCommand() {
        Bytes command = {0x00, 0xFD, 0x05, 0x05, 0, 2, 0, 10, 1, 5};
        for (std::uint8_t g = 0; g < 9; ++g) {
            const Bytes record = {static_cast<std::uint8_t>(91 + g), 1, 2, 71, 0, 0};
            command.insert(command.end(), record.begin(), record.end());
        }
        command.push_back(0);
        return command;
    }

    int Send(const Bytes& body) {
        return link->SendCommand(body.data(), static_cast<int>(body.size()));
    }
    // Diagnostic frames that the link queues (and the test leaves queued).
    std::vector<Bytes> QueueDiagnostics(const std::string& prefix, int count) {
        std::vector<Bytes> bodies;
        for (int k = 0; k < count; ++k) {
            bodies.push_back(DiagnosticBody(prefix + std::to_string(k)));
            EXPECT_TRUE(sim.Command("frame " + Hex(bodies.back())));
        }
        return bodies;
    }
    // Unplugs once the link has read what is on the line, and checks what the loss does.
    void UnplugAndExpectRefusals() {
        ASSERT_TRUE(WaitLineDrained());
        const int queuedBefore = events.Count(Event::MessageQueued);
        ASSERT_TRUE(sim.Command("unplug"));
        ASSERT_TRUE(events.WaitFor(Event::Disconnected, 1));
        EXPECT_EQ(link->IsDetected(), 0);
        const std::size_t boxesBefore = Boxes().size();
        EXPECT_EQ(Send({0x00, 0xFD, 0x06, 0x01}), 0);
        EXPECT_EQ(Send(ConfigCommand()), 0);
        const std::vector<BoxRequest> boxes = Boxes();
        ASSERT_EQ(boxes.size(), boxesBefore + 2);
        for (std::size_t i = boxesBefore; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].text, kRefusal);
            EXPECT_EQ(boxes[i].icon, BoxIcon::Stop);
        }
        EXPECT_EQ(events.Count(Event::MessageQueued), queuedBefore);
    }
    void PlugAndExpectOneConnection() {
        ASSERT_TRUE(sim.Command("plug"));
        ASSERT_TRUE(events.WaitFor(Event::Connected, 2));
        EXPECT_EQ(events.Count(Event::Disconnected), 1);
        EXPECT_EQ(link->IsDetected(), 1);
    }
};

TEST_F(Unplug, InTheMiddleOfAFrame) {
    const std::vector<Bytes> before = QueueDiagnostics("before ", 3);
    ASSERT_TRUE(events.WaitFor(Event::MessageQueued, 3));
    const Bytes cut = FrameOf(DiagnosticBody("cut off"));
    ASSERT_TRUE(sim.Command("raw " + Hex(Bytes(cut.begin(), cut.begin() + 7))));
    UnplugAndExpectRefusals();
    // What was queued before the loss is still there, in order.
    std::vector<Bytes> taken;
    while (LinkMessage message = link->PopMessage())
        taken.push_back(BodyOf(message));
    EXPECT_EQ(taken, before);

    PlugAndExpectOneConnection();
    // The cut frame is forgotten with the old connection: every frame after it arrives.
    const std::vector<Bytes> after = QueueDiagnostics("after ", 3);
    std::vector<Bytes> delivered;
    ASSERT_TRUE(TakeUntil(after[2], delivered));
    EXPECT_EQ(delivered, after);
    EXPECT_EQ(events.Count(Event::Connected), 2);
    EXPECT_EQ(events.Count(Event::Disconnected), 1);
}

TEST_F(Unplug, InTheMiddleOfASendConfiguration) {
    const std::vector<Bytes> before = QueueDiagnostics("before ", 2);
    ASSERT_TRUE(events.WaitFor(Event::MessageQueued, 2));
    // The answer leaves in two halves; the line goes before the second.
    ASSERT_TRUE(sim.Command("split"));
    ASSERT_GT(Send(ConfigCommand()), 0);
    ASSERT_TRUE(sim.WaitForLine("response 00 FD 05 05 00"));
    UnplugAndExpectRefusals();
    PlugAndExpectOneConnection();
    // Queued before the loss, dispatched after it.
    EXPECT_EQ(BodyOf(link->PopMessage()), before[0]);
    EXPECT_EQ(BodyOf(link->PopMessage()), before[1]);
    EXPECT_EQ(link->PopMessage(), nullptr);

    // The cut answer is forgotten with the old connection: the verdict of the first Send
    // Configuration after it arrives, and so does the next one.
    const Bytes programmed = {0x00, 0xFD, 0x05, 0x05, 0x00};
    for (int send = 1; send <= 2; ++send) {
        ASSERT_GT(Send(ConfigCommand()), 0);
        std::vector<Bytes> delivered;
        ASSERT_TRUE(TakeUntil(programmed, delivered)) << "send " << send;
        EXPECT_EQ(delivered, std::vector<Bytes>{programmed}) << "send " << send;
    }
    EXPECT_EQ(events.Count(Event::Connected), 2);
    EXPECT_EQ(events.Count(Event::Disconnected), 1);
}

// The command goes out just as the line goes: the write fails or the send is refused, either
// way with one box and nothing sent, and the loss is still announced once.
TEST_F(Unplug, SendAsTheLineGoes) {
    ASSERT_TRUE(sim.Command("unplug"));
    EXPECT_EQ(Send(ConfigCommand()), 0);
    ASSERT_TRUE(events.WaitFor(Event::Disconnected, 1));
    const std::vector<BoxRequest> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text == kRefusal ||
                boxes[0].text.rfind("USB function Write failed: ", 0) == 0)
        << boxes[0].text;
    PlugAndExpectOneConnection();
    ASSERT_GT(Send({0x00, 0xFD, 0x06, 0x03}), 0);
    EXPECT_TRUE(sim.WaitForLine("request 00 FD 06 03"));
    EXPECT_EQ(events.Count(Event::Disconnected), 1);
}

// The simulator dies with the terminal open and comes back as a new process.
TEST_F(Unplug, SimulatorKilledAndRestarted) {
    const std::vector<Bytes> before = QueueDiagnostics("before ", 2);
    ASSERT_TRUE(events.WaitFor(Event::MessageQueued, 2));
    sim.Kill();
    ASSERT_TRUE(events.WaitFor(Event::Disconnected, 1));
    EXPECT_EQ(Send({0x00, 0xFD, 0x06, 0x01}), 0);
    CZcsimProcess again;
    ASSERT_TRUE(again.Start());
    ASSERT_TRUE(PointPortAt(again.LinkPath()));
    ASSERT_TRUE(events.WaitFor(Event::Connected, 2));
    EXPECT_EQ(events.Count(Event::Disconnected), 1);
    EXPECT_EQ(BodyOf(link->PopMessage()), before[0]);
    EXPECT_EQ(BodyOf(link->PopMessage()), before[1]);
    ASSERT_GT(Send({0x00, 0xFD, 0x06, 0x03}), 0);
    EXPECT_TRUE(again.WaitForLine("request 00 FD 06 03"));
    link->RequestStop();
    link->WaitStopped();
    again.Stop();
}

} // namespace
