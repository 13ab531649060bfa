#pragma once

#include <cstdint>
#include <vector>

// Frames as the Zone Controller puts them on the wire: 1B 02, then address, length, body
// and CRC high/low, every 0x1B after the marker doubled. crcXor spoils the checksum on
// purpose (0 sends the right one).
std::vector<std::uint8_t> BuildFrame(std::uint8_t address, const std::vector<std::uint8_t>& body,
                                     std::uint16_t crcXor = 0);
