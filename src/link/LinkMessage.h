#pragma once

#include <cstdint>
#include <memory>

// A received message as the link queues it: one block of N + 1 bytes, byte 0 the body
// length N (3 to 185), bytes 1..N the body exactly as received, so body[k] is byte k + 1.
using LinkMessage = std::unique_ptr<std::uint8_t[]>;

// Where a body holds its message type, function code, status (in answers) and payload.
inline constexpr int BODY_OFFSET_TYPE = 2;
inline constexpr int BODY_OFFSET_FCODE = 3;
inline constexpr int BODY_OFFSET_STATUS = 4;
inline constexpr int BODY_OFFSET_PAYLOAD = 5;

// Read-only view of a queued message, for the handlers that decode it.
struct LinkMessageView {
    const std::uint8_t* block = nullptr; // byte 0 is N

    int Length() const { return block ? block[0] : 0; }
    const std::uint8_t* Body() const { return block ? block + 1 : nullptr; }
    // True when body[offset] lies inside the received body.
    bool Has(int offset) const { return offset >= 0 && offset < Length(); }
    std::uint8_t At(int offset) const { return block[1 + offset]; }
    // The status an answer carries; -1 when the body ends before it.
    int Status() const { return Has(BODY_OFFSET_STATUS) ? At(BODY_OFFSET_STATUS) : -1; }
};
