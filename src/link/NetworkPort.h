#pragma once

#include "FtPort.h"
#include "NetSocket.h"
#include "NetworkAddress.h"
#include "TelnetCodec.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The device calls over a serial device server on the network (NetworkAddress.h). Open
// connects in steps of at most kConnectStepMs, so a caller that polls (the window's worker)
// never waits long: until the connection is made, or kConnectTimeout has passed, Open fails with
// the condition Connecting. After a failure the next attempt comes kRetryInterval later, and
// the failure stays what LastOpen reports meanwhile.
//
// rfc2217:// ports carry the line settings to the server as COM port control requests, once
// each time the link sets the line (once per connection); nothing waits for the server to
// acknowledge them, since not every server does. tcp:// ports leave the line to the server.
// What the server sends is decoded as it arrives and buffered, at most kMaxBuffered bytes,
// so a flood fills the socket's queue and slows the server, not our memory.
class CNetworkPort : public CFtPort {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kRetryInterval{1000};
    static constexpr int kConnectStepMs = 100;
    static constexpr std::size_t kMaxBuffered = 64 * 1024;

    CNetworkPort() = default;

    FT_STATUS Open() override;
    FT_STATUS Close() override;
    FT_STATUS Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* returned) override;
    FT_STATUS Write(const std::uint8_t* buffer, std::uint32_t count,
                    std::uint32_t* written) override;
    FT_STATUS SetBaudRate(std::uint32_t rate) override;
    FT_STATUS SetDataCharacteristics(unsigned wordLength, unsigned stopBits,
                                     unsigned parity) override;
    FT_STATUS SetFlowControl(unsigned mode, std::uint8_t xon, std::uint8_t xoff) override;
    FT_STATUS GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes,
                        std::uint32_t* eventStatus) override;
    FT_STATUS WaitForInput(int timeoutMs) override;
    // The address to connect to ("rfc2217://HOST:PORT" or "tcp://HOST:PORT").
    void SetFixedPath(const std::string& path) override;
    PortState LastOpen() const override { return m_lastOpen; }

private:
    using Clock = std::chrono::steady_clock;

    FT_STATUS ConnectStep();
    FT_STATUS Failed(PortCondition condition);
    // Takes what has arrived into the buffer and answers the server's negotiation.
    void Pump();
    FT_STATUS SendRequest(const std::vector<std::uint8_t>& request);
    bool IsTelnet() const { return m_address && m_address->protocol == NetworkProtocol::Rfc2217; }

    std::string m_spelled;
    std::optional<NetworkAddress> m_address;
    CNetSocket m_socket;
    bool m_open = false;
    bool m_connecting = false;
    bool m_failed = false; // the last attempt failed: its words stand while we try again
    Clock::time_point m_connectDeadline{};
    Clock::time_point m_retryAt{};
    PortState m_lastOpen;
    TelnetDecoder m_decoder;
    std::vector<std::uint8_t> m_received;
    std::size_t m_readAt = 0;
    bool m_ended = false; // the server closed the connection
};
