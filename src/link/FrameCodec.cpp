/*
 * Turns raw link bytes into checked frames, and bodies into frames to send. On receive,
 * DecodeRawByte removes escapes through UnstuffByte and feeds data to the ReceiveByte state
 * machine, which compares a running CRC with the two bytes closing the frame. On transmit,
 * EncodeFrame measures the whole escaped frame before StuffByte writes any of it. The two halves
 * share the address echo: the address last received goes out with the next frame sent.
 */
#include "FrameCodec.h"

#include <cstring>

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, no reflection, no final XOR.
const std::uint16_t g_crc16Table[256] = {
    0x0000, 0x1021, 0x2042, 0x3063, 0x4084, 0x50A5, 0x60C6, 0x70E7, 0x8108, 0x9129, 0xA14A, 0xB16B,
    0xC18C, 0xD1AD, 0xE1CE, 0xF1EF, 0x1231, 0x0210, 0x3273, 0x2252, 0x52B5, 0x4294, 0x72F7, 0x62D6,
    0x9339, 0x8318, 0xB37B, 0xA35A, 0xD3BD, 0xC39C, 0xF3FF, 0xE3DE, 0x2462, 0x3443, 0x0420, 0x1401,
    0x64E6, 0x74C7, 0x44A4, 0x5485, 0xA56A, 0xB54B, 0x8528, 0x9509, 0xE5EE, 0xF5CF, 0xC5AC, 0xD58D,
    0x3653, 0x2672, 0x1611, 0x0630, 0x76D7, 0x66F6, 0x5695, 0x46B4, 0xB75B, 0xA77A, 0x9719, 0x8738,
    0xF7DF, 0xE7FE, 0xD79D, 0xC7BC, 0x48C4, 0x58E5, 0x6886, 0x78A7, 0x0840, 0x1861, 0x2802, 0x3823,
    0xC9CC, 0xD9ED, 0xE98E, 0xF9AF, 0x8948, 0x9969, 0xA90A, 0xB92B, 0x5AF5, 0x4AD4, 0x7AB7, 0x6A96,
    0x1A71, 0x0A50, 0x3A33, 0x2A12, 0xDBFD, 0xCBDC, 0xFBBF, 0xEB9E, 0x9B79, 0x8B58, 0xBB3B, 0xAB1A,
    0x6CA6, 0x7C87, 0x4CE4, 0x5CC5, 0x2C22, 0x3C03, 0x0C60, 0x1C41, 0xEDAE, 0xFD8F, 0xCDEC, 0xDDCD,
    0xAD2A, 0xBD0B, 0x8D68, 0x9D49, 0x7E97, 0x6EB6, 0x5ED5, 0x4EF4, 0x3E13, 0x2E32, 0x1E51, 0x0E70,
    0xFF9F, 0xEFBE, 0xDFDD, 0xCFFC, 0xBF1B, 0xAF3A, 0x9F59, 0x8F78, 0x9188, 0x81A9, 0xB1CA, 0xA1EB,
    0xD10C, 0xC12D, 0xF14E, 0xE16F, 0x1080, 0x00A1, 0x30C2, 0x20E3, 0x5004, 0x4025, 0x7046, 0x6067,
    0x83B9, 0x9398, 0xA3FB, 0xB3DA, 0xC33D, 0xD31C, 0xE37F, 0xF35E, 0x02B1, 0x1290, 0x22F3, 0x32D2,
    0x4235, 0x5214, 0x6277, 0x7256, 0xB5EA, 0xA5CB, 0x95A8, 0x8589, 0xF56E, 0xE54F, 0xD52C, 0xC50D,
    0x34E2, 0x24C3, 0x14A0, 0x0481, 0x7466, 0x6447, 0x5424, 0x4405, 0xA7DB, 0xB7FA, 0x8799, 0x97B8,
    0xE75F, 0xF77E, 0xC71D, 0xD73C, 0x26D3, 0x36F2, 0x0691, 0x16B0, 0x6657, 0x7676, 0x4615, 0x5634,
    0xD94C, 0xC96D, 0xF90E, 0xE92F, 0x99C8, 0x89E9, 0xB98A, 0xA9AB, 0x5844, 0x4865, 0x7806, 0x6827,
    0x18C0, 0x08E1, 0x3882, 0x28A3, 0xCB7D, 0xDB5C, 0xEB3F, 0xFB1E, 0x8BF9, 0x9BD8, 0xABBB, 0xBB9A,
    0x4A75, 0x5A54, 0x6A37, 0x7A16, 0x0AF1, 0x1AD0, 0x2AB3, 0x3A92, 0xFD2E, 0xED0F, 0xDD6C, 0xCD4D,
    0xBDAA, 0xAD8B, 0x9DE8, 0x8DC9, 0x7C26, 0x6C07, 0x5C64, 0x4C45, 0x3CA2, 0x2C83, 0x1CE0, 0x0CC1,
    0xEF1F, 0xFF3E, 0xCF5D, 0xDF7C, 0xAF9B, 0xBFBA, 0x8FD9, 0x9FF8, 0x6E17, 0x7E36, 0x4E55, 0x5E74,
    0x2E93, 0x3EB2, 0x0ED1, 0x1EF0,
};

namespace {

int StuffedSize(std::uint8_t b) {
    return b == FRAME_ESCAPE ? 2 : 1;
}

} // namespace

FrameCodec::FrameCodec() {
    ResetCodec();
}

void FrameCodec::ResetCodec() {
    ResetReceive();
    m_addressEcho.store(0);
    std::memset(m_txBuffer, 0, sizeof m_txBuffer);
    m_txCount = 0;
}

void FrameCodec::ResetReceive() {
    m_rxState = RX_IDLE;
    m_escapePending = false;
    m_expectedLength = 0;
    m_bodyCount = 0;
    std::memset(m_rxBuffer, 0, sizeof m_rxBuffer);
    m_rxCrc = 0;
    m_bodyCrc = 0;
    m_crcByteCount = 0;
    m_frameValid = false;
    m_frameEnded = false;
}

std::uint16_t FrameCodec::UnstuffByte(std::uint8_t b) {
    if (!m_escapePending && b == FRAME_ESCAPE) {
        // An escape means nothing until its partner is seen, and that may arrive in a later read,
        // so the wait is kept in a member.
        m_escapePending = true;
        return TOKEN_NONE;
    }
    if (m_escapePending) {
        m_escapePending = false;
        if (b == FRAME_START)
            // A marker inside a frame is dropped; the frame runs its length and CRC course.
            return m_rxState == RX_IDLE ? TOKEN_START : TOKEN_NONE;
        // The pair 0x1B 0x1B becomes one data token, 0x11B, carrying the byte 0x1B.
        if (b == FRAME_ESCAPE)
            return TOKEN_DATA | FRAME_ESCAPE;
        // An escape followed by any other byte is dropped together with that byte.
        return TOKEN_NONE;
    }
    return TOKEN_DATA | b;
}

int FrameCodec::ReceiveByte(std::uint8_t d) {
    switch (m_rxState) {
    case RX_ADDRESS:
        // The echo changes here, before the CRC of this frame is known.
        m_addressEcho.store(d);
        m_rxState = RX_LENGTH;
        return 0;
    case RX_LENGTH:
        m_expectedLength = d;
        // A length outside 3 to 185 ends the frame at once, with 1 returned and m_frameValid
        // false. The upper limit also keeps the body within the 200 bytes of m_rxBuffer.
        if (d < MIN_BODY_LENGTH || d > MAX_BODY_LENGTH) {
            m_bodyCount = 0;
            m_rxCrc = 0;
            m_crcByteCount = 0;
            m_frameValid = false;
            m_rxState = RX_IDLE;
            return 1;
        }
        m_bodyCount = 0;
        m_bodyCrc = 0;
        m_rxState = RX_BODY;
        return 0;
    case RX_BODY:
        m_rxBuffer[m_bodyCount++] = d;
        m_bodyCrc = Crc16Step(m_bodyCrc, d);
        if (m_bodyCount >= m_expectedLength) {
            m_rxCrc = 0;
            m_crcByteCount = 0;
            m_rxState = RX_CRC;
        }
        return 0;
    case RX_CRC:
        // The high byte comes first: 0x12 and then 0x34 make 0x1234. The first of the two only
        // returns 0.
        m_rxCrc = static_cast<std::uint16_t>((m_rxCrc << 8) + d);
        if (++m_crcByteCount < 2)
            return 0;
        m_frameValid = m_bodyCrc == m_rxCrc;
        m_rxState = RX_IDLE;
        return 1;
    // In RX_IDLE, data bytes between frames are ignored until a start marker comes.
    default:
        return 0;
    }
}

int FrameCodec::DecodeRawByte(std::uint8_t raw) {
    const std::uint16_t token = UnstuffByte(raw);
    if (token == TOKEN_START) {
        // Only the state moves here; the length byte restarts the body count and CRC, and the end
        // of the body restarts the received CRC.
        m_rxState = RX_ADDRESS;
        return 0;
    }
    if (token & TOKEN_DATA)
        return ReceiveByte(static_cast<std::uint8_t>(token & 0xFF));
    return 0;
}

std::uint16_t FrameCodec::ComputeCrc16(const std::uint8_t* data, int length) {
    // Only the low eight bits count, so 256 would give the CRC of nothing, 0. EncodeFrame passes
    // at most 255.
    const int count = length & 0xFF;
    std::uint16_t crc = 0;
    for (int i = 0; i < count; ++i)
        crc = Crc16Step(crc, data[i]);
    return crc;
}

void FrameCodec::StuffByte(std::uint8_t b) {
    // An escape needs room for both its bytes, so a pair is not split: with 199 of 200 bytes used,
    // 0x1B is dropped whole while any other byte still fits.
    if (m_txCount + StuffedSize(b) > FRAME_BUFFER_SIZE)
        return;
    m_txBuffer[m_txCount++] = b;
    if (b == FRAME_ESCAPE)
        m_txBuffer[m_txCount++] = FRAME_ESCAPE;
}

int FrameCodec::EncodeFrame(const std::uint8_t* body, int length) {
    // Cleared before the checks, so a refused body leaves no old count behind.
    m_txCount = 0;
    // One read of the echo, so a frame arriving meanwhile cannot change the size checked.
    const std::uint8_t address = m_addressEcho.load();
    // A null body is accepted with length 0; with address 0 that builds a frame of six bytes,
    // whose CRC is 0.
    if (length < 0 || length > MAX_TX_BODY_LENGTH || (length > 0 && body == nullptr))
        return 0;
    const std::uint16_t crc = ComputeCrc16(body, length);
    const auto crcHigh = static_cast<std::uint8_t>(crc >> 8);
    const auto crcLow = static_cast<std::uint8_t>(crc & 0xFF);
    // The 2 stands for the start marker, which is not doubled. With no 0x1B after the marker, a
    // body of 194 bytes makes 2 + 4 + 194 = 200 and just fits; one 0x1B in the body makes 201 and
    // is refused.
    int size = 2 + StuffedSize(address) + StuffedSize(static_cast<std::uint8_t>(length)) +
               StuffedSize(crcHigh) + StuffedSize(crcLow);
    for (int i = 0; i < length; ++i)
        size += StuffedSize(body[i]);
    if (size > FRAME_BUFFER_SIZE)
        return 0;
    // The marker is written directly, because StuffByte would double its escape and the receiver
    // would read data instead of a start.
    m_txBuffer[0] = FRAME_ESCAPE;
    m_txBuffer[1] = FRAME_START;
    m_txCount = 2;
    StuffByte(address);
    StuffByte(static_cast<std::uint8_t>(length));
    for (int i = 0; i < length; ++i)
        StuffByte(body[i]);
    StuffByte(crcHigh);
    StuffByte(crcLow);
    return m_txCount;
}
