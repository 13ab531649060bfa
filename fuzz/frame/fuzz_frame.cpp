// Arbitrary byte streams into the frame decoder. Every valid body must lie within the
// accepted lengths, carry its CRC, and survive encoding and decoding again unchanged.

#include "FrameCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

} // namespace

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
