#pragma once

#include <atomic>
#include <cstdint>

#include "LinkMessage.h"

// Frame envelope of the Zone Controller link:
//   0x1B 0x02 | address | length N | body[0..N-1] | CRC high | CRC low
// After the start marker every 0x1B is sent twice. The CRC-16/XMODEM covers the body only.

// Bytes of the envelope.
inline constexpr std::uint8_t FRAME_ESCAPE = 0x1B;
inline constexpr std::uint8_t FRAME_START = 0x02;

// Lengths the receiver accepts, and the most a length byte can say on transmit.
inline constexpr int MIN_BODY_LENGTH = 3;
inline constexpr int MAX_BODY_LENGTH = 185;
inline constexpr int MAX_TX_BODY_LENGTH = 255;
inline constexpr int FRAME_BUFFER_SIZE = 200;

// Body header: every body the program sends starts 00 FD, then message type and function code.
inline constexpr std::uint8_t BODY_HEADER_0 = 0x00;
inline constexpr std::uint8_t BODY_HEADER_1 = 0xFD;
// The offsets in a body are LinkMessage.h's.

// Tokens of the escape layer (UnstuffByte).
inline constexpr std::uint16_t TOKEN_NONE = 0x000;
inline constexpr std::uint16_t TOKEN_DATA = 0x100; // plus the byte value
inline constexpr std::uint16_t TOKEN_START = 0x200;

enum RxState : std::uint8_t { RX_IDLE = 0, RX_ADDRESS = 1, RX_LENGTH = 2, RX_BODY = 3, RX_CRC = 4 };

// The 256-entry table for polynomial 0x1021.
extern const std::uint16_t g_crc16Table[256];

// One byte of CRC-16/XMODEM.
inline std::uint16_t Crc16Step(std::uint16_t crc, std::uint8_t x) {
    return static_cast<std::uint16_t>((crc << 8) ^ g_crc16Table[((crc >> 8) ^ x) & 0xFF]);
}

class FrameCodec {
public:
    FrameCodec();

    // Zeroes both buffers and every field; receive state RX_IDLE, address echo 0.
    void ResetCodec();
    // Forgets the frame being received (state, pending escape, counts, frame flags) and keeps
    // the address echo and the transmit half.
    void ResetReceive();

    // Escape layer: TOKEN_NONE when the byte was absorbed, TOKEN_DATA + value for a data
    // byte, TOKEN_START for a start marker (only reported in RX_IDLE). Leaves the state alone.
    std::uint16_t UnstuffByte(std::uint8_t b);

    // One step of the receive state machine on a data byte: 1 when a frame has ended (good
    // or bad, see m_frameValid), else 0.
    int ReceiveByte(std::uint8_t d);

    // The caller's rule for one raw byte: a start token begins a frame, a data token goes to
    // ReceiveByte. Returns what ReceiveByte returned (0 for an absorbed byte).
    int DecodeRawByte(std::uint8_t raw);

    // CRC-16/XMODEM of data[0 .. length mod 256 - 1].
    static std::uint16_t ComputeCrc16(const std::uint8_t* data, int length);

    // Appends b to the transmit buffer, doubled when it is 0x1B. Bytes that do not fit are
    // dropped; EncodeFrame checks the size before it starts.
    void StuffByte(std::uint8_t b);

    // Builds the frame for body[0..length-1] in m_txBuffer and returns its byte count. A body
    // longer than 255 bytes, or one whose escaped frame would not fit the transmit buffer,
    // is refused: the count is 0 and nothing is to be sent.
    int EncodeFrame(const std::uint8_t* body, int length);

    std::uint8_t m_rxState = RX_IDLE;
    bool m_escapePending = false;
    // Written by the decoder on the worker thread, read by the encoder on the sender's.
    std::atomic<std::uint8_t> m_addressEcho{0};
    std::uint8_t m_expectedLength = 0;
    std::uint8_t m_bodyCount = 0;
    std::uint8_t m_rxBuffer[FRAME_BUFFER_SIZE] = {};
    std::uint16_t m_rxCrc = 0;
    // CRC of the body bytes so far, kept as they arrive so that the check at the end of a
    // frame costs nothing extra.
    std::uint16_t m_bodyCrc = 0;
    std::uint8_t m_crcByteCount = 0;
    bool m_frameValid = false;
    // Set by the link's byte loop at the end of a frame, cleared when it takes the frame.
    bool m_frameEnded = false;
    std::uint8_t m_txBuffer[FRAME_BUFFER_SIZE] = {};
    std::uint8_t m_txCount = 0;
};
