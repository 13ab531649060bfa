// Arbitrary bytes from a serial device server into the Telnet decoder. The line's bytes never
// outnumber the input, each answer is a whole IAC verb option triple given at most once, and
// data escaped for the server decodes back to itself.

#include "TelnetCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TelnetDecoder decoder;
    TelnetGreeting(decoder);
    std::vector<std::uint8_t> line;
    std::vector<std::uint8_t> replies;
    // Split where the input says, as reads from a socket split.
    const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
    DecodeTelnet(decoder, data, cut, line, replies);
    DecodeTelnet(decoder, data + cut, size - cut, line, replies);
    Check(line.size() <= size);
    Check(replies.size() % 3 == 0);
    std::set<std::pair<int, int>> answered;
    for (std::size_t i = 0; i < replies.size(); i += 3) {
        Check(replies[i] == telnet::kIac);
        Check(replies[i + 1] >= telnet::kWill && replies[i + 1] <= telnet::kDont);
        Check(answered.insert({replies[i + 1], replies[i + 2]}).second);
    }

    std::vector<std::uint8_t> escaped;
    AppendTelnetEscaped(data, size, escaped);
    TelnetDecoder again;
    std::vector<std::uint8_t> back;
    std::vector<std::uint8_t> none;
    DecodeTelnet(again, escaped.data(), escaped.size(), back, none);
    Check(back == std::vector<std::uint8_t>(data, data + size));
    Check(none.empty());
    return 0;
}
