#pragma once

#include <optional>
#include <string>

// A Zone Controller reached through a serial device server on the network instead of a local
// serial port: "rfc2217://HOST:PORT" (Telnet with the COM port control option, which lets us
// set the line) or "tcp://HOST:PORT" (raw bytes; the server sets the line). HOST is a name, an
// IPv4 address or an IPv6 address in brackets ("[::1]").
enum class NetworkProtocol { Rfc2217, RawTcp };

struct NetworkAddress {
    NetworkProtocol protocol = NetworkProtocol::RawTcp;
    std::string host; // without the brackets of an IPv6 address
    std::string port; // the decimal TCP port, 1 to 65535

    // "HOST:PORT" ("[::1]:4001"): the port's name in the pane, the log and the records.
    std::string Name() const;
    // The whole address as it is typed and saved: "rfc2217://HOST:PORT".
    std::string Spelled() const;

    bool operator==(const NetworkAddress&) const = default;
};

// True when the text begins with one of the two schemes, so it is meant as a network port
// (well formed or not) and never as a device path.
bool IsNetworkPortName(const std::string& text);

// The address, or none when the text is not a well-formed network port.
std::optional<NetworkAddress> ParseNetworkAddress(const std::string& text);

// The port's name as the installer is shown it: "HOST:PORT" for a network port, the text
// itself for anything else.
std::string PortDisplayName(const std::string& port);
