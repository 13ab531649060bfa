/*
 * Builds a complete wire frame from a body. Length and CRC are taken from the body before any
 * doubling; each byte after the two-byte marker then goes through the stuffing helper, so even a
 * CRC byte equal to the escape is doubled.
 */
#include "SimFrames.h"

#include "FrameCodec.h"

namespace {

void Stuff(std::vector<std::uint8_t>& out, std::uint8_t b) {
    out.push_back(b);
    if (b == FRAME_ESCAPE)
        out.push_back(FRAME_ESCAPE);
}

} // namespace

std::vector<std::uint8_t> BuildFrame(std::uint8_t address, const std::vector<std::uint8_t>& body,
                                     std::uint16_t crcXor) {
    const auto length = static_cast<int>(body.size());
    const std::uint16_t crc =
        static_cast<std::uint16_t>(FrameCodec::ComputeCrc16(body.data(), length) ^ crcXor);
    std::vector<std::uint8_t> out{FRAME_ESCAPE, FRAME_START};
    Stuff(out, address);
    Stuff(out, static_cast<std::uint8_t>(length));
    for (std::uint8_t b : body)
        Stuff(out, b);
    Stuff(out, static_cast<std::uint8_t>(crc >> 8));
    Stuff(out, static_cast<std::uint8_t>(crc & 0xFF));
    return out;
}
