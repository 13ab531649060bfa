/*
 * Moves received bytes through the codec one by one and copies a finished body into its own block.
 * The codec's frame-ended flag links the two steps: the reader sets it, the taker consumes it.
 */
#include "FrameReader.h"

#include "UsbDevice.h"

#include <cstring>

std::uint32_t ReadFrameBytes(CUsbDevice& device, FrameCodec& codec, std::uint32_t count) {
    std::uint32_t read = 0;
    while (read < count) {
        std::uint8_t byte = 0;
        // No byte although one was queued: the device failed meanwhile (Read has said so).
        if (device.Read(&byte, 1) != 1)
            break;
        ++read;
        if (codec.DecodeRawByte(byte)) {
            codec.m_frameEnded = true;
            break;
        }
    }
    return read;
}

LinkMessage TakeFrame(FrameCodec& codec) {
    if (!codec.m_frameEnded)
        return nullptr;
    codec.m_frameEnded = false;
    const int length = codec.m_bodyCount;
    codec.m_bodyCount = 0;
    // The flag and count are already cleared here, so a bad frame leaves nothing behind for the
    // next.
    if (!codec.m_frameValid)
        return nullptr;
    LinkMessage message(new std::uint8_t[length + 1]);
    message[0] = static_cast<std::uint8_t>(length);
    std::memcpy(message.get() + 1, codec.m_rxBuffer, static_cast<std::size_t>(length));
    return message;
}
