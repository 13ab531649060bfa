#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

// Telnet (RFC 854) as a client of a serial device server speaks it, with the COM port control
// option (RFC 2217) that sets the server's serial line. Plain functions over a small state, so
// that every byte a server may send can be tried without a network.
//
// We take the options a serial server needs (COM port control and binary transmission in both
// directions, suppress go-ahead) and refuse every other one. Each answer is given at most once
// per connection, so a server that keeps negotiating gets no endless stream back.
namespace telnet {
inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPort = 44;
} // namespace telnet

struct TelnetDecoder {
    enum class State { Data, Command, Option, Sub, SubCommand };
    State state = State::Data;
    std::uint8_t verb = 0; // DO, DONT, WILL or WONT while its option byte is awaited
    // The answers given so far, by verb (WILL, WONT, DO, DONT) and option.
    std::bitset<256> said[4];
};

// What the client says as soon as it is connected: it will use COM port control and binary
// transmission, and asks the server for binary transmission.
std::vector<std::uint8_t> TelnetGreeting(TelnetDecoder& decoder);

// Decodes bytes from the server: the serial line's bytes are appended to data, the answers to
// its negotiation to replies. Subnegotiations (the server's COM port notices) are skipped.
void DecodeTelnet(TelnetDecoder& decoder, const std::uint8_t* bytes, std::size_t count,
                  std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& replies);

// Appends bytes for the serial line with every IAC doubled.
void AppendTelnetEscaped(const std::uint8_t* bytes, std::size_t count,
                         std::vector<std::uint8_t>& out);

// The COM port control requests for the line settings as the D2XX calls take them
// (FtStatus.h). Empty for a value the option cannot carry.
std::vector<std::uint8_t> ComPortBaudRate(std::uint32_t rate);
std::vector<std::uint8_t> ComPortDataCharacteristics(unsigned wordLength, unsigned stopBits,
                                                     unsigned parity);
std::vector<std::uint8_t> ComPortFlowControl(unsigned mode);
