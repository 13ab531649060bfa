/*
 * Turns the text of a network port into protocol, host and port, and back into text.
 * ParseNetworkAddress picks the protocol by scheme, splits host from port at one colon, and
 * accepts the result only when both pass their checks. It keeps IPv6 hosts without brackets and
 * allows a colon in no other host, which is what Name relies on to put the brackets back.
 */
#include "NetworkAddress.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kRfc2217Scheme = "rfc2217://";
constexpr const char* kRawScheme = "tcp://";

bool StartsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

bool IsDecimalPort(const std::string& text) {
    // At most five digits, so std::stol below can neither throw nor overflow; 65536 gets that far
    // and then fails the range test.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const long value = std::stol(text);
    return value >= 1 && value <= 65535;
}

// Letters, digits, '-', '.' and '_' for a name or an IPv4 address; inside the brackets of an
// IPv6 address hex digits, ':', '.' and a zone after '%' (letters and digits). Nothing else
// reaches the resolver.
bool IsHostText(const std::string& host, bool bracketed) {
    if (host.empty() || host.size() > 253)
        return false;
    return std::all_of(host.begin(), host.end(), [bracketed](unsigned char c) {
        if (std::isalnum(c) || c == '.')
            return true;
        return bracketed ? c == ':' || c == '%' : c == '-' || c == '_';
    });
}

} // namespace

std::string NetworkAddress::Name() const {
    // Host "::1" with port "4001" gives "[::1]:4001"; without brackets the port would read as part
    // of the address.
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + port;
}

std::string NetworkAddress::Spelled() const {
    return (protocol == NetworkProtocol::Rfc2217 ? kRfc2217Scheme : kRawScheme) + Name();
}

bool IsNetworkPortName(const std::string& text) {
    return StartsWith(text, kRfc2217Scheme) || StartsWith(text, kRawScheme);
}

std::optional<NetworkAddress> ParseNetworkAddress(const std::string& text) {
    NetworkAddress address;
    std::string rest;
    if (StartsWith(text, kRfc2217Scheme)) {
        address.protocol = NetworkProtocol::Rfc2217;
        rest = text.substr(std::char_traits<char>::length(kRfc2217Scheme));
    } else if (StartsWith(text, kRawScheme)) {
        address.protocol = NetworkProtocol::RawTcp;
        rest = text.substr(std::char_traits<char>::length(kRawScheme));
    } else {
        return std::nullopt;
    }
    // A trailing slash is how a pasted address often ends.
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    bool bracketed = false;
    std::size_t colon;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        // The closing bracket must be followed directly by the port's colon. "[::1]:4001" has its
        // bracket at 4, so the host is the 3 characters from 1 and the colon is at 5.
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            return std::nullopt;
        address.host = rest.substr(1, close - 1);
        colon = close + 1;
        bracketed = true;
    } else {
        colon = rest.find(':');
        // A second colon means an IPv6 address without brackets, where the start of the port is
        // ambiguous.
        if (colon == std::string::npos || rest.find(':', colon + 1) != std::string::npos)
            return std::nullopt;
        address.host = rest.substr(0, colon);
    }
    address.port = rest.substr(colon + 1);
    if (!IsHostText(address.host, bracketed) || !IsDecimalPort(address.port))
        return std::nullopt;
    // Brackets are for IPv6 only: "[server]:80" is refused.
    if (bracketed && address.host.find(':') == std::string::npos)
        return std::nullopt;
    return address;
}

std::string PortDisplayName(const std::string& port) {
    const std::optional<NetworkAddress> address = ParseNetworkAddress(port);
    // A malformed network port is shown just as it was typed.
    return address ? address->Name() : port;
}
