/*
 * Checks the simulator's frame builder against fixed wire bytes and against the decoder in
 * FrameCodec. Bodies go through BuildFrame to wire bytes and back through Decode, so an error on
 * either side breaks the round trip, while the fixed examples catch one that both sides share.
 */
#include "SimFrames.h"
#include "FrameCodec.h"
#include "ZoneControllerSim.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The worked examples of the frame format, with address byte 0.
struct WorkedExample {
    Bytes body;
    // Start pair, address, two length bytes, body, two checksum bytes. A 0x1B after the start pair
    // is doubled: the first example's checksum 1B 84 is sent as 1B 1B 84.
    Bytes wire;
};

const WorkedExample kExamples[] = {
    {{0x00, 0xFD, 0x06, 0x01}, {0x1B, 0x02, 0x00, 0x04, 0x00, 0xFD, 0x06, 0x01, 0x1B, 0x1B, 0x84}},
    {{0x00, 0xFD, 0x06, 0x02, 0x01},
     {0x1B, 0x02, 0x00, 0x05, 0x00, 0xFD, 0x06, 0x02, 0x01, 0x62, 0x28}},
    {{0x00, 0xFD, 0x06, 0x03}, {0x1B, 0x02, 0x00, 0x04, 0x00, 0xFD, 0x06, 0x03, 0x3B, 0xC6}},
    {{0x00, 0xFD, 0x06, 0x04}, {0x1B, 0x02, 0x00, 0x04, 0x00, 0xFD, 0x06, 0x04, 0x4B, 0x21}},
};

// The body zcsim's decoder takes from raw wire bytes, or nothing when no valid frame ends.
Bytes Decode(const Bytes& wire) {
    FrameCodec decoder;
    for (std::uint8_t b : wire)
        if (decoder.DecodeRawByte(b))
            return decoder.m_frameValid
                       ? Bytes(decoder.m_rxBuffer, decoder.m_rxBuffer + decoder.m_bodyCount)
                       : Bytes();
    return {};
}

} // namespace

TEST(SimFramesTest, BuildsTheWorkedExamplesByteForByte) {
    for (const WorkedExample& example : kExamples)
        EXPECT_EQ(BuildFrame(0, example.body), example.wire);
}

TEST(SimFramesTest, DecodesTheWorkedExamplesAsTheRequestsTheyAre) {
    for (const WorkedExample& example : kExamples)
        EXPECT_EQ(Decode(example.wire), example.body);
}

TEST(SimFramesTest, DoublesEscapesInAddressLengthAndBody) {
    // Parentheses make this 27 bytes of value 0x1B, so the low length byte is 0x1B as well and
    // needs doubling.
    const Bytes body(0x1B, 0x1B);
    const Bytes wire = BuildFrame(0x1B, body);
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 6), (Bytes{0x1B, 0x02, 0x1B, 0x1B, 0x1B, 0x1B}));
    EXPECT_EQ(Decode(wire), body);
}

TEST(SimFramesTest, SpoiledChecksumIsRejectedByTheDecoder) {
    const Bytes body = {0x00, 0xFD, 0x06, 0x01, 0x00};
    EXPECT_EQ(Decode(BuildFrame(1, body)), body);
    // The third argument spoils the checksum; the same body without it decodes just above.
    EXPECT_TRUE(Decode(BuildFrame(1, body, 0x5A5A)).empty());
}

TEST(SimFramesTest, DiagnosticBodyCarriesZeroEndedTextAndFitsAFrame) {
    EXPECT_EQ(CZoneControllerSim::DiagnosticBody("abc"),
              (Bytes{0x00, 0xFD, 0x07, 0x0C, 0x00, 'a', 'b', 'c', 0x00}));
    // Text too long for a frame is cut, and the closing zero still has to fit within the limit.
    const Bytes longest = CZoneControllerSim::DiagnosticBody(std::string(500, 'x'));
    EXPECT_EQ(longest.size(), static_cast<std::size_t>(MAX_BODY_LENGTH));
    EXPECT_EQ(longest.back(), 0);
    EXPECT_EQ(Decode(BuildFrame(1, longest)), longest);
}
