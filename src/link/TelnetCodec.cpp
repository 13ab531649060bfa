/*
 * Separates a serial server's byte stream into line data and Telnet control, and builds the
 * requests that set its line. The decoder state stays with the caller between calls, so a sequence
 * may be split across reads at any byte. The greeting records its offers in the same said sets
 * that later negotiation consults, so the server's agreement draws no second answer. It therefore
 * has to be given the decoder that then reads that connection.
 */
#include "TelnetCodec.h"

#include "FtStatus.h"

using namespace telnet;

namespace {

// COM port control commands, client to server.
constexpr std::uint8_t kSetBaudRate = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;

// WILL, WONT, DO and DONT run from 251 to 254, giving indices 0 to 3; any other verb would fall
// outside said.
std::size_t SaidIndex(std::uint8_t verb) {
    return static_cast<std::size_t>(verb - kWill);
}

bool WeTake(std::uint8_t option) {
    return option == kComPort || option == kBinary || option == kSuppressGoAhead;
}

bool PeerMay(std::uint8_t option) {
    return option == kBinary || option == kSuppressGoAhead;
}

// The greeting and the negotiation both speak through here, so the bit set per verb and option is
// what stops two ends acknowledging each other forever.
void Say(TelnetDecoder& decoder, std::uint8_t verb, std::uint8_t option,
         std::vector<std::uint8_t>& out) {
    auto& said = decoder.said[SaidIndex(verb)];
    if (said.test(option))
        return;
    said.set(option);
    out.insert(out.end(), {kIac, verb, option});
}

bool HaveSaid(const TelnetDecoder& decoder, std::uint8_t verb, std::uint8_t option) {
    return decoder.said[SaidIndex(verb)].test(option);
}

// DO and WILL are answered whether we accept or refuse; DONT and WONT only if we had agreed to the
// option, since otherwise nothing changes. DO 1 brings IAC WONT 1, while DO 44 after the greeting
// adds nothing.
void Negotiate(TelnetDecoder& decoder, std::uint8_t verb, std::uint8_t option,
               std::vector<std::uint8_t>& replies) {
    switch (verb) {
    case kDo:
        Say(decoder, WeTake(option) ? kWill : kWont, option, replies);
        break;
    case kDont:
        if (HaveSaid(decoder, kWill, option))
            Say(decoder, kWont, option, replies);
        break;
    case kWill:
        Say(decoder, PeerMay(option) ? kDo : kDont, option, replies);
        break;
    case kWont:
        if (HaveSaid(decoder, kDo, option))
            Say(decoder, kDont, option, replies);
        break;
    default:
        break;
    }
}

// Only the value bytes are escaped: a 255 among them would otherwise read as the start of a
// command, while the framing IACs must stay single.
std::vector<std::uint8_t> ComPortRequest(std::uint8_t command,
                                         std::initializer_list<std::uint8_t> value) {
    std::vector<std::uint8_t> request = {kIac, kSb, kComPort, command};
    for (std::uint8_t byte : value)
        AppendTelnetEscaped(&byte, 1, request);
    request.insert(request.end(), {kIac, kSe});
    return request;
}

} // namespace

std::vector<std::uint8_t> TelnetGreeting(TelnetDecoder& decoder) {
    std::vector<std::uint8_t> greeting;
    Say(decoder, kWill, kComPort, greeting);
    Say(decoder, kWill, kBinary, greeting);
    Say(decoder, kDo, kBinary, greeting);
    return greeting;
}

void DecodeTelnet(TelnetDecoder& decoder, const std::uint8_t* bytes, std::size_t count,
                  std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& replies) {
    using State = TelnetDecoder::State;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        switch (decoder.state) {
        case State::Data:
            if (byte == kIac)
                decoder.state = State::Command;
            else
                data.push_back(byte);
            break;
        case State::Command:
            if (byte == kIac) {
                // The escape is undone here: two IACs on the wire are one data byte of 255.
                data.push_back(kIac);
                decoder.state = State::Data;
            } else if (byte >= kWill && byte <= kDont) {
                decoder.verb = byte;
                decoder.state = State::Option;
            } else {
                // SB opens a subnegotiation; NOP, GA, SE out of place and the rest mean
                // nothing to a serial line.
                decoder.state = byte == kSb ? State::Sub : State::Data;
            }
            break;
        case State::Option:
            Negotiate(decoder, decoder.verb, byte, replies);
            decoder.state = State::Data;
            break;
        case State::Sub:
            if (byte == kIac)
                decoder.state = State::SubCommand;
            break;
        case State::SubCommand:
            if (byte == kSe) {
                decoder.state = State::Data;
            } else if (byte == kIac) {
                decoder.state = State::Sub; // a doubled IAC inside the subnegotiation
            } else {
                // A subnegotiation left unended: the command that follows counts as ever.
                decoder.state = State::Command;
                // Steps back so the loop's increment lands on this byte again, now read as a
                // command; at index 0 the unsigned wrap is undone by that increment.
                --i;
            }
            break;
        }
    }
}

void AppendTelnetEscaped(const std::uint8_t* bytes, std::size_t count,
                         std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(bytes[i]);
        if (bytes[i] == kIac)
            out.push_back(kIac);
    }
}

std::vector<std::uint8_t> ComPortBaudRate(std::uint32_t rate) {
    // Zero is the option's way to ask for the current rate, so it cannot be sent as a setting.
    if (rate == 0)
        return {};
    // The most significant byte goes first: 115200 is 0x0001C200 and is sent as 0, 1, 194, 0.
    return ComPortRequest(
        kSetBaudRate, {static_cast<std::uint8_t>(rate >> 24), static_cast<std::uint8_t>(rate >> 16),
                       static_cast<std::uint8_t>(rate >> 8), static_cast<std::uint8_t>(rate)});
}

// All three values are checked before anything is built, so a bad one never yields a partial set.
// 8 data bits, no parity and one stop bit give three requests with the values 8, 1 and 1.
std::vector<std::uint8_t> ComPortDataCharacteristics(unsigned wordLength, unsigned stopBits,
                                                     unsigned parity) {
    if ((wordLength != FT_BITS_7 && wordLength != FT_BITS_8) ||
        (stopBits != FT_STOP_BITS_1 && stopBits != FT_STOP_BITS_2) || parity > FT_PARITY_SPACE)
        return {};
    // The option numbers parity from NONE = 1 and stop bits as their count.
    std::vector<std::uint8_t> requests =
        ComPortRequest(kSetDataSize, {static_cast<std::uint8_t>(wordLength)});
    for (const auto& request :
         {ComPortRequest(kSetParity, {static_cast<std::uint8_t>(parity + 1)}),
          ComPortRequest(kSetStopSize,
                         {static_cast<std::uint8_t>(stopBits == FT_STOP_BITS_2 ? 2 : 1)})})
        requests.insert(requests.end(), request.begin(), request.end());
    return requests;
}

std::vector<std::uint8_t> ComPortFlowControl(unsigned mode) {
    switch (mode) {
    case FT_FLOW_NONE:
        return ComPortRequest(kSetControl, {1});
    case FT_FLOW_XON_XOFF:
        return ComPortRequest(kSetControl, {2});
    case FT_FLOW_RTS_CTS:
        return ComPortRequest(kSetControl, {3});
    default:
        return {};
    }
}
