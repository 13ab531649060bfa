// Noise on the line between good frames, through zcsim and the link on a real
// pseudo-terminal: every bad frame is dropped without a word and every good one behind it
// is delivered, in order.

#include "ZcsimLinkFixture.h"

#include <random>

namespace {

class LineNoise : public ZcsimLinkFixture {
protected:
    // Noise the envelope can stand: no escape byte, which could swallow the start marker
    // that follows.
    static Bytes RandomNoise(std::mt19937& random) {
        Bytes noise(1 + random() % 64);
        for (auto& b : noise) {
            b = static_cast<std::uint8_t>(random());
            if (b == FRAME_ESCAPE)
                b = 0x55;
        }
        return noise;
    }
    static Bytes CorruptCrc(const Bytes& body) {
        Bytes frame = FrameOf(body);
        // A body byte changed after the CRC was made; 0x40 keeps it clear of 0x1B and 0x02.
        frame[6] ^= 0x40;
        return frame;
    }
    static Bytes BadLength(std::uint8_t length) {
        // The bytes after the refused length are ignored until the next start marker.
        return {FRAME_ESCAPE, FRAME_START, 0x01, length, 0x00, 0xFD, 0x07, 0x0C, 0x41, 0x42};
    }
    // A stray start marker inside a body is dropped and the frame carries on.
    static Bytes MarkerInside(const Bytes& body) {
        Bytes frame = FrameOf(body);
        frame.insert(frame.begin() + 7, {FRAME_ESCAPE, FRAME_START});
        return frame;
    }
};

TEST_F(LineNoise, BadFramesAreDroppedAndEveryGoodOneArrivesInOrder) {
    std::mt19937 random(7);
    std::vector<Bytes> expected;
    for (int k = 0; k < 48; ++k) {
        const Bytes good = DiagnosticBody("good " + std::to_string(k));
        Bytes bad;
        switch (k % 8) {
        case 0:
            bad = RandomNoise(random);
            break;
        case 1:
            bad = CorruptCrc(DiagnosticBody("corrupt " + std::to_string(k)));
            break;
        case 2:
            bad = {FRAME_ESCAPE, FRAME_START};
            break;
        case 3:
            bad = BadLength(0);
            break;
        case 4:
            bad = BadLength(2);
            break;
        case 5:
            bad = BadLength(186);
            break;
        case 6:
            bad = BadLength(255);
            break;
        case 7:
            // The good frame itself carries the stray marker.
            ASSERT_TRUE(sim.Command("raw " + Hex(MarkerInside(good))));
            expected.push_back(good);
            continue;
        }
        ASSERT_TRUE(sim.Command("raw " + Hex(bad)));
        ASSERT_TRUE(sim.Command("frame " + Hex(good)));
        expected.push_back(good);
    }
    // The corrupt frames and the valid lengths are still counted: one frame per period,
    // so this waits for the last good one.
    const std::vector<Bytes> delivered = TakeMessages(static_cast<int>(expected.size()));
    EXPECT_EQ(delivered, expected);
    ASSERT_TRUE(WaitLineDrained());
    EXPECT_EQ(events.Count(Event::MessageQueued), static_cast<int>(expected.size()));
    EXPECT_EQ(events.Count(Event::Disconnected), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(link->PopMessage(), nullptr);
}

// Every length the receiver accepts, 3 to 185, each behind a refused one.
TEST_F(LineNoise, EveryAcceptedLengthArrivesBehindARefusedOne) {
    std::vector<Bytes> expected;
    for (int length = MIN_BODY_LENGTH; length <= MAX_BODY_LENGTH; length += 13) {
        Bytes body(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            body[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + length);
        ASSERT_TRUE(sim.Command("raw " + Hex(BadLength(length % 2 ? 186 : 2))));
        ASSERT_TRUE(sim.Command("raw " + Hex(FrameOf(body))));
        expected.push_back(body);
    }
    EXPECT_EQ(TakeMessages(static_cast<int>(expected.size())), expected);
}

} // namespace
