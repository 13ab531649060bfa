// Arbitrary byte streams into the frame decoder. Every valid body must lie within the
// accepted lengths, carry its CRC, and survive encoding and decoding again unchanged.
//
// The mutator mostly keeps the stream's frames valid: it mutates a body and encodes it again
// with its length, escapes and CRC, which random bytes would almost never get right; a quarter
// of its mutations go to the raw bytes, for the broken frames.

#include "FrameCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckReencodes(const FrameCodec& decoder) {
    const int length = decoder.m_bodyCount;
    Check(length >= MIN_BODY_LENGTH && length <= MAX_BODY_LENGTH);
    Check(length == decoder.m_expectedLength);
    Check(FrameCodec::ComputeCrc16(decoder.m_rxBuffer, length) == decoder.m_rxCrc);

    FrameCodec encoder;
    encoder.m_addressEcho.store(decoder.m_addressEcho.load());
    const int count = encoder.EncodeFrame(decoder.m_rxBuffer, length);
    if (count == 0)
        return; // too many escapes for the transmit buffer: refused, nothing sent
    Check(count <= FRAME_BUFFER_SIZE && count == encoder.m_txCount);

    FrameCodec again;
    int ends = 0;
    for (int i = 0; i < count; ++i) {
        if (!again.DecodeRawByte(encoder.m_txBuffer[i]))
            continue;
        ++ends;
        Check(i == count - 1 && again.m_frameValid);
        Check(again.m_bodyCount == length);
        Check(std::memcmp(again.m_rxBuffer, decoder.m_rxBuffer, length) == 0);
        Check(again.m_addressEcho.load() == decoder.m_addressEcho.load());
    }
    Check(ends == 1);

    FrameCodec twice;
    twice.m_addressEcho.store(decoder.m_addressEcho.load());
    Check(twice.EncodeFrame(again.m_rxBuffer, length) == count);
    Check(std::memcmp(twice.m_txBuffer, encoder.m_txBuffer, count) == 0);
}

struct Frame {
    std::uint8_t address = 0;
    std::vector<std::uint8_t> body;
};

// The valid frames of a stream, or its first bytes as the body of one when it has none.
std::vector<Frame> FramesOf(const std::uint8_t* data, std::size_t size) {
    std::vector<Frame> frames;
    FrameCodec decoder;
    for (std::size_t i = 0; i < size; ++i) {
        if (decoder.DecodeRawByte(data[i]) && decoder.m_frameValid)
            frames.push_back({decoder.m_addressEcho.load(),
                              {decoder.m_rxBuffer, decoder.m_rxBuffer + decoder.m_bodyCount}});
    }
    if (frames.empty())
        frames.push_back({0, {data, data + std::min<std::size_t>(size, MAX_BODY_LENGTH)}});
    return frames;
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    if (random() % 4 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<Frame> frames = FramesOf(data, size);
    Frame& chosen = frames[random() % frames.size()];
    switch (random() % 8) {
    case 0: // the frame again, as a controller repeats an answer
        frames.push_back(chosen);
        break;
    case 1:
        chosen.address = static_cast<std::uint8_t>(random());
        break;
    default: { // its body mutated, now and then past the lengths the receiver accepts
        std::vector<std::uint8_t>& body = chosen.body;
        if (body.empty())
            body.push_back(0);
        const std::size_t most = random() % 16 == 0 ? MAX_TX_BODY_LENGTH : MAX_BODY_LENGTH;
        const std::size_t length = body.size();
        body.resize(std::max(length, most));
        body.resize(LLVMFuzzerMutate(body.data(), length, most));
        break;
    }
    }
    // Each frame encoded with its own length and CRC; a noise byte now and then between them.
    std::vector<std::uint8_t> stream;
    for (const Frame& frame : frames) {
        FrameCodec encoder;
        encoder.m_addressEcho.store(frame.address);
        const int count =
            encoder.EncodeFrame(frame.body.data(), static_cast<int>(frame.body.size()));
        if (count == 0 || stream.size() + static_cast<std::size_t>(count) + 1 > maxSize)
            continue;
        if (random() % 8 == 0)
            stream.push_back(static_cast<std::uint8_t>(random()));
        stream.insert(stream.end(), encoder.m_txBuffer, encoder.m_txBuffer + count);
    }
    if (stream.empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, stream.data(), stream.size());
    return stream.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FrameCodec decoder;
    for (std::size_t i = 0; i < size; ++i) {
        if (decoder.DecodeRawByte(data[i]) && decoder.m_frameValid)
            CheckReencodes(decoder);
        Check(decoder.m_rxState <= RX_CRC);
        Check(decoder.m_bodyCount <= MAX_BODY_LENGTH);
    }
    return 0;
}
