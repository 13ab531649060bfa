/*
 * Tests FrameCodec in both directions, against bytes worked out apart from it. WireFrame and
 * BitwiseCrc rebuild the frame format and the CRC in the plainest way, Encode and Feed run the
 * codec, and the tests compare the two. The decoder keeps its state between calls, so a test that
 * needs a clean start makes a new codec, and one that checks recovery goes on with the same one.
 * The address of the last frame begun is shared by both directions: receiving sets it and encoding
 * writes it.
 */
#include "FrameCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Encode(FrameCodec& codec, const Bytes& body) {
    // A refused body gives a count of 0 and therefore an empty result.
    const int count = codec.EncodeFrame(body.data(), static_cast<int>(body.size()));
    return Bytes(codec.m_txBuffer, codec.m_txBuffer + count);
}

// Feeds raw bytes the way the link's byte loop does and collects what ends.
struct Decoded {
    std::vector<Bytes> valid;
    int invalid = 0;
};

Decoded Feed(FrameCodec& codec, const Bytes& raw) {
    Decoded out;
    for (std::uint8_t b : raw) {
        // True means that a frame has ended, good or bad; m_frameValid tells which.
        if (!codec.DecodeRawByte(b))
            continue;
        if (codec.m_frameValid)
            out.valid.emplace_back(codec.m_rxBuffer, codec.m_rxBuffer + codec.m_bodyCount);
        else
            ++out.invalid;
    }
    return out;
}

// A frame exactly as a sender would put it on the wire, with a chosen address byte.
Bytes WireFrame(std::uint8_t address, const Bytes& body) {
    // The marker is the one place where 0x1B stands single, so it bypasses the stuffing used for
    // the rest.
    Bytes raw{0x1B, 0x02};
    auto stuff = [&raw](std::uint8_t b) {
        raw.push_back(b);
        if (b == 0x1B)
            raw.push_back(0x1B);
    };
    stuff(address);
    // The length counts the body before doubling, so the receiver compares it with restored bytes.
    stuff(static_cast<std::uint8_t>(body.size()));
    for (std::uint8_t b : body)
        stuff(b);
    // The CRC covers the unstuffed body only and goes out high byte first.
    const std::uint16_t crc = FrameCodec::ComputeCrc16(body.data(), static_cast<int>(body.size()));
    stuff(static_cast<std::uint8_t>(crc >> 8));
    stuff(static_cast<std::uint8_t>(crc & 0xFF));
    return raw;
}

// Computes the CRC bit by bit, highest bit first, from a start value of 0 with polynomial 0x1021.
// For the single byte 0x01 the value starts as 0x0100, reaches 0x8000 after seven shifts, and the
// eighth shifts that bit out and leaves 0x1021, which is also table entry 1.
std::uint16_t BitwiseCrc(const Bytes& data) {
    std::uint16_t crc = 0;
    for (std::uint8_t x : data) {
        crc ^= static_cast<std::uint16_t>(x << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

TEST(Crc16, CheckValueAndTable) {
    const Bytes digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // 0x31C3 is the published check value of this CRC for the digits 1 to 9.
    EXPECT_EQ(FrameCodec::ComputeCrc16(digits.data(), 9), 0x31C3);
    // With a start value of 0, the CRC of a single byte is exactly the table entry for that byte.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(g_crc16Table[i], BitwiseCrc({static_cast<std::uint8_t>(i)})) << i;
}

TEST(Crc16, LengthIsTakenModulo256) {
    Bytes data(256 + 9, 0x55);
    // A length of 265 is treated as 9, so a caller with a longer buffer gets the CRC of its first
    // bytes only.
    EXPECT_EQ(FrameCodec::ComputeCrc16(data.data(), 256 + 9),
              FrameCodec::ComputeCrc16(data.data(), 9));
    // 256 becomes 0: no byte is read in and the start value 0 comes back.
    EXPECT_EQ(FrameCodec::ComputeCrc16(data.data(), 256), 0);
}

// The wire bytes hold address 0x00, which is what a codec writes before it has received a frame.
struct WorkedExample {
    Bytes body;
    std::uint16_t crc;
    Bytes wire;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the type. It
// names a failing case by its CRC, printed in decimal.
void PrintTo(const WorkedExample& c, std::ostream* out) {
    *out << "CRC " << c.crc;
}

class WorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExamples, EncodeByteForByteAndDecodeBack) {
    const WorkedExample& example = GetParam();
    FrameCodec codec;
    EXPECT_EQ(FrameCodec::ComputeCrc16(example.body.data(), static_cast<int>(example.body.size())),
              example.crc);
    EXPECT_EQ(Encode(codec, example.body), example.wire);
    EXPECT_EQ(codec.m_txCount, example.wire.size());

    // A second codec receives, so nothing left by the encoding can help the decoding.
    FrameCodec receiver;
    const Decoded decoded = Feed(receiver, example.wire);
    ASSERT_EQ(decoded.valid.size(), 1u);
    EXPECT_EQ(decoded.valid[0], example.body);
    EXPECT_EQ(receiver.m_rxCrc, example.crc);
    // Back in the idle state, the receiver is ready for another marker.
    EXPECT_EQ(receiver.m_rxState, RX_IDLE);
}

// The first case has 0x1B as the high byte of its CRC, so its four-byte body takes 11 bytes on the
// wire; the other four-byte bodies take 10.
INSTANTIATE_TEST_SUITE_P(
    Queries, WorkedExamples,
    ::testing::Values(
        WorkedExample{{0x00, 0xFD, 0x06, 0x01},
                      0x1B84,
                      {0x1B, 0x02, 0x00, 0x04, 0x00, 0xFD, 0x06, 0x01, 0x1B, 0x1B, 0x84}},
        WorkedExample{{0x00, 0xFD, 0x06, 0x02, 0x01},
                      0x6228,
                      {0x1B, 0x02, 0x00, 0x05, 0x00, 0xFD, 0x06, 0x02, 0x01, 0x62, 0x28}},
        WorkedExample{{0x00, 0xFD, 0x06, 0x03},
                      0x3BC6,
                      {0x1B, 0x02, 0x00, 0x04, 0x00, 0xFD, 0x06, 0x03, 0x3B, 0xC6}},
        WorkedExample{{0x00, 0xFD, 0x06, 0x04},
                      0x4B21,
                      {0x1B, 0x02, 0x00, 0x04, 0x00, 0xFD, 0x06, 0x04, 0x4B, 0x21}}));

struct LengthCase {
    int length;
    bool accepted;
};

void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << "length " << c.length;
}

class BodyLengths : public ::testing::TestWithParam<LengthCase> {};

// Sends a correct frame of each length and looks at the byte on which the decoder ends it, so a
// refusal can only come from the length.
TEST_P(BodyLengths, AcceptedFrom3To185) {
    const LengthCase c = GetParam();
    Bytes body(static_cast<std::size_t>(c.length));
    // The pattern reaches 0x1B at index 150 (150 * 7 + 1 = 1051, which is 0x1B modulo 256), so the
    // longer bodies contain a doubled byte too.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const Bytes wire = WireFrame(0x00, body);

    FrameCodec codec;
    int ends = 0;
    std::size_t endAt = 0;
    for (std::size_t i = 0; i < wire.size(); ++i) {
        if (codec.DecodeRawByte(wire[i])) {
            ++ends;
            endAt = i;
            // Stops at the first end, which leaves the codec just as it was there for the checks
            // below.
            break;
        }
    }
    ASSERT_EQ(ends, 1);
    EXPECT_EQ(codec.m_frameValid, c.accepted);
    EXPECT_EQ(codec.m_rxState, RX_IDLE);
    if (c.accepted) {
        EXPECT_EQ(endAt, wire.size() - 1);
        EXPECT_EQ(codec.m_bodyCount, c.length);
        EXPECT_EQ(Bytes(codec.m_rxBuffer, codec.m_rxBuffer + c.length), body);
    } else {
        EXPECT_EQ(endAt, 3u) << "a refused length ends the frame at the length byte";
        // The same codec goes on with the remaining bytes, since the point is that it doesn't take
        // them for a frame.
        EXPECT_EQ(Feed(codec, Bytes(wire.begin() + 4, wire.end())).valid.size(), 0u)
            << "the rest is ignored until the next marker";
    }
}

// The cases lie on both sides of each limit, 2 and 3, 185 and 186, with the extremes of the length
// byte added.
INSTANTIATE_TEST_SUITE_P(Limits, BodyLengths,
                         ::testing::Values(LengthCase{0, false}, LengthCase{2, false},
                                           LengthCase{3, true}, LengthCase{185, true},
                                           LengthCase{186, false}, LengthCase{255, false}));

TEST(FrameDecoder, AddressAndLengthOf0x1BAreDoubledAndRestored) {
    // Parentheses make 27 bytes, not one byte of value 0x1B. The values run from 0x40 to 0x5A, so
    // only the address and the length need doubling.
    Bytes body(0x1B);
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(0x40 + i);
    FrameCodec codec;
    // Receiving a frame is how the codec learns the address 0x1B that the encoding below must
    // double.
    Feed(codec, WireFrame(0x1B, {0x00, 0xFD, 0x07}));
    ASSERT_EQ(codec.m_addressEcho.load(), 0x1B);

    const Bytes wire = Encode(codec, body);
    ASSERT_GE(wire.size(), 6u);
    // The marker, then the doubled address, then the doubled length.
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 6), (Bytes{0x1B, 0x02, 0x1B, 0x1B, 0x1B, 0x1B}));
    EXPECT_EQ(wire, WireFrame(0x1B, body));

    FrameCodec receiver;
    const Decoded decoded = Feed(receiver, wire);
    ASSERT_EQ(decoded.valid.size(), 1u);
    EXPECT_EQ(decoded.valid[0], body);
    EXPECT_EQ(receiver.m_addressEcho.load(), 0x1B);
    EXPECT_EQ(receiver.m_expectedLength, 0x1B);
}

TEST(FrameDecoder, DoubledEscapeBeforeTwoIsDataNotMarker) {
    const Bytes body{0x00, 0xFD, 0x07, 0x1B, 0x02, 0x41};
    const Bytes wire = WireFrame(0x00, body);
    const Bytes pair{0x1B, 0x1B, 0x02};
    // Makes sure the bytes under test are really there. The second 0x1B and the 0x02 look like a
    // marker to a decoder that doesn't read escapes in pairs.
    ASSERT_NE(std::search(wire.begin(), wire.end(), pair.begin(), pair.end()), wire.end());
    FrameCodec codec;
    const Decoded decoded = Feed(codec, wire);
    ASSERT_EQ(decoded.valid.size(), 1u);
    EXPECT_EQ(decoded.valid[0], body);
}

// Inside a body a marker doesn't start a new frame. Both its bytes are dropped without counting
// towards the length, so the five body bytes still add up and the CRC matches.
TEST(FrameDecoder, MarkerInsideBodyIsDroppedAndBodyContinues) {
    const Bytes body{0x00, 0xFD, 0x07, 0x10, 0x20};
    Bytes wire = WireFrame(0x00, body);
    wire.insert(wire.begin() + 7, {0x1B, 0x02}); // after body[2]
    FrameCodec codec;
    const Decoded decoded = Feed(codec, wire);
    ASSERT_EQ(decoded.valid.size(), 1u);
    EXPECT_EQ(decoded.valid[0], body);
}

TEST(FrameDecoder, UnknownEscapePairIsDropped) {
    const Bytes body{0x00, 0xFD, 0x07, 0x10};
    Bytes wire = WireFrame(0x00, body);
    // Goes in after the second body byte. Neither byte of the pair may reach the body, or the
    // length and the CRC would no longer fit.
    wire.insert(wire.begin() + 6, {0x1B, 0x41});
    FrameCodec codec;
    const Decoded decoded = Feed(codec, wire);
    ASSERT_EQ(decoded.valid.size(), 1u);
    EXPECT_EQ(decoded.valid[0], body);
}

TEST(FrameDecoder, BytesBeforeAnyMarkerAreIgnored) {
    const Bytes body{0x00, 0xFD, 0x06, 0x01, 0x99};
    // The noise holds a complete doubled escape, which must be used up as a pair, and ends in a
    // single 0x1B left waiting for its second byte.
    Bytes wire{0x05, 0x00, 0xFD, 0x06, 0x01, 0x1B, 0x1B, 0x33, 0x1B};
    const Bytes frame = WireFrame(0x00, body);
    wire.insert(wire.end(), frame.begin() + 1, frame.end()); // the stray 0x1B starts the marker
    FrameCodec codec;
    const Decoded decoded = Feed(codec, wire);
    ASSERT_EQ(decoded.valid.size(), 1u);
    EXPECT_EQ(decoded.valid[0], body);
    // Bytes outside a frame aren't reported as a bad frame either.
    EXPECT_EQ(decoded.invalid, 0);
}

TEST(FrameDecoder, EscapeSplitAcrossCallsAndTokens) {
    FrameCodec codec;
    EXPECT_EQ(codec.UnstuffByte(0x1B), TOKEN_NONE);
    // The pending escape lives in the codec, so a pair may be split between two reads.
    EXPECT_TRUE(codec.m_escapePending);
    EXPECT_EQ(codec.UnstuffByte(0x02), TOKEN_START);
    EXPECT_EQ(codec.m_rxState, RX_IDLE) << "UnstuffByte leaves the state to its caller";
    // The state is set by hand because in a body 0x1B 0x02 must give no token, where in idle it
    // gave TOKEN_START.
    codec.m_rxState = RX_BODY;
    codec.UnstuffByte(0x1B);
    EXPECT_EQ(codec.UnstuffByte(0x02), TOKEN_NONE);
    codec.UnstuffByte(0x1B);
    EXPECT_EQ(codec.UnstuffByte(0x1B), TOKEN_DATA | 0x1B);
    // Data comes back marked with TOKEN_DATA, so even the value 0x00 is reported as data.
    EXPECT_EQ(codec.UnstuffByte(0x00), TOKEN_DATA | 0x00);
}

TEST(FrameAddress, EchoFollowsLastStartedFrameEvenWithBadCrc) {
    const Bytes query{0x00, 0xFD, 0x06, 0x03};
    FrameCodec codec;
    EXPECT_EQ(Encode(codec, query)[2], 0x00) << "address 0 before anything was received";

    Bytes bad = WireFrame(0x37, {0x00, 0xFD, 0x05, 0x05, 0x00});
    // Changes the last CRC byte only; the address has been taken from the frame long before that.
    bad.back() ^= 0x01;
    const Decoded decoded = Feed(codec, bad);
    EXPECT_EQ(decoded.valid.size(), 0u);
    EXPECT_EQ(decoded.invalid, 1);
    EXPECT_EQ(Encode(codec, query)[2], 0x37);
    // A second encoding gives the same address, so sending doesn't use it up.
    EXPECT_EQ(Encode(codec, query)[2], 0x37);

    // ResetCodec clears the address as well, unlike ResetReceive.
    codec.ResetCodec();
    EXPECT_EQ(Encode(codec, query)[2], 0x00);
}

// A reconnection forgets a frame cut off mid-way, in any receive state and with an escape
// pending, and keeps the address the controller last used.
TEST(FrameDecoder, ResetReceiveDropsACutFrameAndKeepsTheAddress) {
    // The sixth byte, 0x1B, is doubled on the wire, so the pair lies at indexes 9 and 10 and a cut
    // after 10 bytes splits it.
    const Bytes body{0x00, 0xFD, 0x07, 0x0C, 0x00, 0x1B, 0x41, 0x00};
    const Bytes next{0x00, 0xFD, 0x06, 0x01, 0x00, 0x00, 0x02, 0x05};
    const Bytes cut = WireFrame(0x37, body);
    // Cut after the marker, the address, the length, two body bytes, the first byte of an
    // escape pair, and the first CRC byte.
    for (std::size_t keep : {std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{6},
                             std::size_t{10}, cut.size() - 1}) {
        FrameCodec codec;
        const Decoded before = Feed(codec, Bytes(cut.begin(), cut.begin() + keep));
        ASSERT_TRUE(before.valid.empty()) << keep;
        // Without this reset, a codec cut off inside a body would drop the next marker and take
        // the new frame's bytes as the rest of the old body.
        codec.ResetReceive();
        EXPECT_EQ(codec.m_rxState, RX_IDLE) << keep;
        EXPECT_FALSE(codec.m_escapePending) << keep;
        EXPECT_EQ(codec.m_bodyCount, 0) << keep;
        EXPECT_EQ(codec.m_crcByteCount, 0) << keep;
        EXPECT_FALSE(codec.m_frameValid) << keep;
        EXPECT_FALSE(codec.m_frameEnded) << keep;
        // The address is the third byte, so a cut after two bytes leaves it at 0.
        EXPECT_EQ(codec.m_addressEcho.load(), keep > 2 ? 0x37 : 0x00) << keep;
        // The next frame has another address and body, so nothing of the cut frame can pass for
        // it.
        const Decoded after = Feed(codec, WireFrame(0x01, next));
        ASSERT_EQ(after.valid.size(), 1u) << keep;
        EXPECT_EQ(after.valid[0], next) << keep;
        EXPECT_EQ(after.invalid, 0) << keep;
    }
}

// The four frames have the same CRC bytes and differ in the address alone. Each is valid, so the
// CRC doesn't notice a changed address.
TEST(FrameAddress, AddressAndLengthAreNotCovered) {
    const Bytes body{0x00, 0xFD, 0x06, 0x01, 0x02};
    for (std::uint8_t address : {0x00, 0x01, 0x37, 0xFF}) {
        FrameCodec codec;
        const Decoded decoded = Feed(codec, WireFrame(address, body));
        ASSERT_EQ(decoded.valid.size(), 1u) << int(address);
        EXPECT_EQ(codec.m_addressEcho.load(), address);
    }
}

TEST(FrameEncoder, RefusesWhatDoesNotFit) {
    FrameCodec codec;
    const Bytes zeros194(194, 0x00); // CRC 0: 2 + 1 + 1 + 194 + 2 = 200 bytes
    EXPECT_EQ(codec.EncodeFrame(zeros194.data(), 194), 200);

    const Bytes zeros195(195, 0x00);
    // One byte more makes 201, over the buffer. The encoder's limit is this 200-byte frame, not
    // the 185-byte body the decoder accepts.
    EXPECT_EQ(codec.EncodeFrame(zeros195.data(), 195), 0);
    // A refusal leaves no partial frame behind to be sent.
    EXPECT_EQ(codec.m_txCount, 0);

    const Bytes escapes(133, 0x1B);
    // Doubled, these are 266 bytes of body alone, though the plain length would fit.
    EXPECT_EQ(codec.EncodeFrame(escapes.data(), 133), 0);
    const Bytes long256(256, 0x01);
    EXPECT_EQ(codec.EncodeFrame(long256.data(), 256), 0);
    // A negative length and a null body are turned down with 0 as well, like a body that is too
    // long.
    EXPECT_EQ(codec.EncodeFrame(long256.data(), -1), 0);
    EXPECT_EQ(codec.EncodeFrame(nullptr, 4), 0);
}

TEST(FrameEncoder, LargestConfigurationWithEscapesFits) {
    // 133 bytes of body, 61 of them 0x1B: 139 + 61 = 200 bytes when the CRC holds no 0x1B.
    Bytes body(133, 0x20);
    // Fills indexes 5, 7 and so on up to 125, which leaves the last byte free for the search
    // below.
    for (int i = 0; i < 61; ++i)
        body[5 + i * 2] = 0x1B;
    for (std::uint8_t last = 0;; ++last) {
        body.back() = last;
        const std::uint16_t crc = FrameCodec::ComputeCrc16(body.data(), 133);
        // A CRC byte of 0x1B would be doubled and push the frame past 200, so the last body byte
        // is varied until neither is.
        if ((crc >> 8) != 0x1B && (crc & 0xFF) != 0x1B)
            break;
    }
    FrameCodec codec;
    ASSERT_EQ(codec.EncodeFrame(body.data(), 133), 200);
    EXPECT_EQ(Bytes(codec.m_txBuffer, codec.m_txBuffer + 200), WireFrame(0x00, body));
}

TEST(FrameEncoder, StuffByteNeverOverrunsTheBuffer) {
    FrameCodec codec;
    // 300 escapes ask for up to 600 bytes, so the count has to stop at the buffer size.
    for (int i = 0; i < 300; ++i)
        codec.StuffByte(0x1B);
    EXPECT_EQ(codec.m_txCount, FRAME_BUFFER_SIZE);
}

TEST(FrameCodecRoundTrip, RandomBodiesInOneStream) {
    // The fixed seed repeats the same bodies on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(20070305);
    std::uniform_int_distribution<int> length(MIN_BODY_LENGTH, MAX_BODY_LENGTH);
    std::uniform_int_distribution<int> value(0, 255);
    std::bernoulli_distribution escape(0.1);

    FrameCodec sender;
    FrameCodec receiver;
    Bytes stream;
    std::vector<Bytes> sent;
    int refused = 0;
    for (int n = 0; n < 2000; ++n) {
        Bytes body(static_cast<std::size_t>(length(random)));
        // About one byte in ten is an escape, far more than chance would give, so stuffing is
        // exercised and some long bodies outgrow the buffer.
        for (std::uint8_t& b : body)
            b = escape(random) ? 0x1B : static_cast<std::uint8_t>(value(random));
        const Bytes expected = WireFrame(sender.m_addressEcho.load(), body);
        const Bytes wire = Encode(sender, body);
        // WireFrame has no size limit, so its result tells beforehand whether the encoder must
        // refuse.
        if (expected.size() > FRAME_BUFFER_SIZE) {
            EXPECT_TRUE(wire.empty());
            ++refused;
            continue;
        }
        ASSERT_EQ(wire, expected);
        stream.insert(stream.end(), wire.begin(), wire.end());
        sent.push_back(body);
    }
    // One receiver takes all frames back to back, so state left over from one frame would show in
    // the next.
    const Decoded decoded = Feed(receiver, stream);
    EXPECT_EQ(decoded.invalid, 0);
    EXPECT_EQ(decoded.valid, sent);
    // These two checks make sure that the run met both refused and accepted bodies in useful
    // numbers.
    EXPECT_GT(refused, 0);
    EXPECT_GT(sent.size(), 1000u);
}

} // namespace
