/*
 * Carries the device calls over a TCP connection, either raw or as Telnet with COM port control.
 * Open is called repeatedly: each call advances the connection by one short step, and after a
 * failure it waits out a retry interval. Once open, Pump moves arriving bytes from the socket
 * through the Telnet decoder into m_received, from which GetStatus counts and Read takes. Writes
 * are escaped for Telnet, and line settings become Telnet requests, or nothing on a raw
 * connection.
 */
#include "NetworkPort.h"

#include "PortState.h"

#include <algorithm>
#include <cstring>

namespace {

// How long a write may wait for the server to take bytes before it gives up, as on a serial
// port whose driver queue stays full.
constexpr int kWriteWaitMs = 2000;

// Unreachable and Failed share one condition, so a local socket failure is also shown as a host
// that cannot be reached.
PortCondition ConditionFor(CNetSocket::Result result) {
    switch (result) {
    case CNetSocket::Result::NoSuchHost:
        return PortCondition::NoSuchHost;
    case CNetSocket::Result::Refused:
        return PortCondition::Refused;
    case CNetSocket::Result::Unreachable:
    case CNetSocket::Result::Failed:
        return PortCondition::Unreachable;
    case CNetSocket::Result::Done:
        return PortCondition::Opened;
    case CNetSocket::Result::Pending:
        break;
    }
    return PortCondition::Connecting;
}

} // namespace

void CNetworkPort::SetFixedPath(const std::string& path) {
    // Setting the same path again must not disturb a connection or restart the retry wait.
    if (path == m_spelled)
        return;
    m_spelled = path;
    m_address = ParseNetworkAddress(path);
    m_connecting = false;
    m_failed = false;
    // The failure and its wait belonged to the old address; the new one may be tried at once.
    m_retryAt = {};
    m_socket.Close();
}

// Ends an attempt and sets the earliest time for the next. The reason stays in m_lastOpen while
// Open turns callers away during the wait.
FT_STATUS CNetworkPort::Failed(PortCondition condition) {
    m_socket.Close();
    m_connecting = false;
    m_failed = true;
    m_retryAt = Clock::now() + kRetryInterval;
    m_lastOpen = {m_spelled, condition, false};
    return FT_DEVICE_NOT_OPENED;
}

FT_STATUS CNetworkPort::Open() {
    if (m_open)
        return FT_DEVICE_NOT_OPENED;
    if (!m_address) {
        m_lastOpen = {m_spelled, PortCondition::BadAddress, false};
        return FT_INVALID_PARAMETER;
    }
    if (!m_connecting) {
        if (m_failed && Clock::now() < m_retryAt)
            return FT_DEVICE_NOT_OPENED;
        // Taken before StartConnect, so the time spent on the name lookup counts too. One deadline
        // covers all of the host's addresses.
        m_connectDeadline = Clock::now() + kConnectTimeout;
        const CNetSocket::Result started = m_socket.StartConnect(m_address->host, m_address->port);
        if (started != CNetSocket::Result::Pending && started != CNetSocket::Result::Done)
            return Failed(ConditionFor(started));
        // Stays set between calls, so the next Open resumes this attempt instead of starting
        // another.
        m_connecting = true;
    }
    return ConnectStep();
}

FT_STATUS CNetworkPort::ConnectStep() {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(m_connectDeadline - Clock::now());
    // Waits one step at most, and not at all once the deadline has passed, so the caller gets its
    // thread back soon.
    const int wait = static_cast<int>(std::clamp<long long>(left.count(), 0, kConnectStepMs));
    const CNetSocket::Result result = m_socket.FinishConnect(wait);
    if (result == CNetSocket::Result::Pending) {
        if (Clock::now() >= m_connectDeadline)
            return Failed(PortCondition::Unreachable);
        // A server that keeps failing is shown failing, not connecting, while we try again.
        if (!m_failed)
            m_lastOpen = {m_spelled, PortCondition::Connecting, false};
        return FT_DEVICE_NOT_OPENED;
    }
    if (result != CNetSocket::Result::Done)
        return Failed(ConditionFor(result));
    m_connecting = false;
    m_failed = false;
    // Decoder state, unread bytes and the end mark of an earlier connection must not leak into
    // this one.
    m_decoder = {};
    m_received.clear();
    m_readAt = 0;
    m_ended = false;
    if (IsTelnet()) {
        // Goes out before m_open is set, and so before any line setting, which SendRequest refuses
        // until then.
        const std::vector<std::uint8_t> greeting = TelnetGreeting(m_decoder);
        if (!m_socket.SendAll(greeting.data(), greeting.size(), kWriteWaitMs))
            return Failed(PortCondition::Vanished);
    }
    m_open = true;
    m_lastOpen = {m_spelled, PortCondition::Opened, false};
    return FT_OK;
}

FT_STATUS CNetworkPort::Close() {
    // Also abandons an attempt still under way, for which m_open is not yet set.
    if (!m_open && !m_connecting)
        return FT_INVALID_HANDLE;
    m_socket.Close();
    m_open = false;
    m_connecting = false;
    return FT_OK;
}

void CNetworkPort::Pump() {
    if (m_ended)
        return;
    // Drops the bytes already read once they make up half the buffer, so no erase moves more bytes
    // than it removes. With 1000 held, 400 read stay in place, while 500 read are erased and the
    // other 500 move down.
    if (m_readAt > 0 && m_readAt * 2 >= m_received.size()) {
        m_received.erase(m_received.begin(), m_received.begin() + static_cast<long>(m_readAt));
        m_readAt = 0;
    }
    // Room is counted against unread bytes only, and the inner minimum keeps the unsigned
    // subtraction from wrapping. At the limit the rest stays in the socket, and TCP slows the
    // server down.
    const std::size_t room = kMaxBuffered - std::min(kMaxBuffered, m_received.size() - m_readAt);
    if (room == 0)
        return;
    std::uint8_t chunk[4096];
    std::vector<std::uint8_t> replies;
    for (std::size_t taken = 0; taken < room;) {
        const long n = m_socket.Receive(chunk, std::min(sizeof chunk, room - taken));
        if (n < 0) {
            // Remembered rather than reported here, so that bytes already buffered can still be
            // read.
            m_ended = true;
            break;
        }
        if (n == 0)
            break;
        // Counts bytes off the wire; Telnet commands among them use up room without adding to
        // m_received.
        taken += static_cast<std::size_t>(n);
        if (IsTelnet())
            DecodeTelnet(m_decoder, chunk, static_cast<std::size_t>(n), m_received, replies);
        else
            m_received.insert(m_received.end(), chunk, chunk + n);
    }
    // Answers are few (each at most once per connection); one the server does not take is
    // its loss, never a reason to stall.
    if (!replies.empty())
        m_socket.SendAll(replies.data(), replies.size(), kWriteWaitMs);
}

// The outputs are zeroed first, so a failing call leaves no stale counts. txBytes and eventStatus
// stay 0 in every case.
FT_STATUS CNetworkPort::GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                  std::uint32_t* eventStatus) {
    *rxBytes = 0;
    *txBytes = 0;
    *eventStatus = 0;
    if (!m_open)
        return FT_INVALID_HANDLE;
    Pump();
    const std::size_t queued = m_received.size() - m_readAt;
    // What came before the server hung up is still delivered; then the port is gone.
    if (queued == 0 && m_ended)
        return FT_IO_ERROR;
    *rxBytes = static_cast<std::uint32_t>(queued);
    return FT_OK;
}

FT_STATUS CNetworkPort::Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* returned) {
    *returned = 0;
    if (!m_open)
        return FT_INVALID_HANDLE;
    // Asks the socket only when the buffer is used up. The result may be shorter than count, or 0
    // with FT_OK; the end of the connection is reported by GetStatus instead.
    if (m_readAt == m_received.size())
        Pump();
    const std::size_t n = std::min<std::size_t>(count, m_received.size() - m_readAt);
    std::memcpy(buffer, m_received.data() + m_readAt, n);
    m_readAt += n;
    *returned = static_cast<std::uint32_t>(n);
    return FT_OK;
}

FT_STATUS CNetworkPort::Write(const std::uint8_t* buffer, std::uint32_t count,
                              std::uint32_t* written) {
    *written = 0;
    if (!m_open)
        return FT_INVALID_HANDLE;
    bool sent;
    if (IsTelnet()) {
        std::vector<std::uint8_t> escaped;
        // A little headroom for bytes that escaping doubles; the vector grows if there are more.
        escaped.reserve(count + 8);
        AppendTelnetEscaped(buffer, count, escaped);
        sent = m_socket.SendAll(escaped.data(), escaped.size(), kWriteWaitMs);
    } else {
        sent = m_socket.SendAll(buffer, count, kWriteWaitMs);
    }
    // All or nothing for the caller: on failure written stays 0, though part of the bytes may have
    // left. On success it is the caller's count, not the longer escaped one.
    if (!sent)
        return FT_IO_ERROR;
    *written = count;
    return FT_OK;
}

FT_STATUS CNetworkPort::SendRequest(const std::vector<std::uint8_t>& request) {
    if (!m_open)
        return FT_INVALID_HANDLE;
    // A raw connection has no way to carry settings, so the request counts as done and the
    // server's own line settings apply.
    if (!IsTelnet())
        return FT_OK;
    return m_socket.SendAll(request.data(), request.size(), kWriteWaitMs) ? FT_OK : FT_IO_ERROR;
}

FT_STATUS CNetworkPort::SetBaudRate(std::uint32_t rate) {
    // Refused here because in COM port control a rate of 0 asks for the current rate instead of
    // setting one.
    if (rate == 0)
        return FT_INVALID_BAUD_RATE;
    return SendRequest(ComPortBaudRate(rate));
}

FT_STATUS CNetworkPort::SetDataCharacteristics(unsigned wordLength, unsigned stopBits,
                                               unsigned parity) {
    const std::vector<std::uint8_t> requests =
        ComPortDataCharacteristics(wordLength, stopBits, parity);
    // An empty request means that the values have no COM port form. This is checked before the
    // protocol, so a raw connection refuses them too.
    return requests.empty() ? FT_INVALID_PARAMETER : SendRequest(requests);
}

FT_STATUS CNetworkPort::SetFlowControl(unsigned mode, std::uint8_t xon, std::uint8_t xoff) {
    (void)xon;
    (void)xoff;
    const std::vector<std::uint8_t> request = ComPortFlowControl(mode);
    return request.empty() ? FT_INVALID_PARAMETER : SendRequest(request);
}

FT_STATUS CNetworkPort::WaitForInput(int timeoutMs) {
    if (!m_open)
        return FT_INVALID_HANDLE;
    // Bytes already buffered would not wake the socket, so waiting then would only delay their
    // reader. After the end there is nothing to wait for.
    if (m_readAt == m_received.size() && !m_ended)
        m_socket.WaitReadable(timeoutMs);
    return FT_OK;
}
