/*
 * Runs a TCP client connection on a non-blocking socket with poll(). StartConnect resolves the
 * host into an address list and TryNext begins connecting to its first usable entry; FinishConnect
 * is called again while it yields Pending, and passes to the next entry when one fails. The shared
 * Impl holds the socket, the list and the last error. Once connected is set the list is freed, and
 * Receive, SendAll and WaitReadable use the socket only from then on.
 */
#include "NetSocket.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Zero and unlisted values give Failed, so FinishConnect on a fresh object, where nothing was
// begun and lastError is still 0, reports Failed.
CNetSocket::Result ResultFromErrno(int error) {
    switch (error) {
    case ECONNREFUSED:
        return CNetSocket::Result::Refused;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case ENETDOWN:
        return CNetSocket::Result::Unreachable;
    default:
        return CNetSocket::Result::Failed;
    }
}

// Small frames answered at once: no coalescing. Keep-alive probes tell a connection whose
// server has gone silently (a cut cable, a powered-off server) within half a minute.
void TuneSocket(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
#ifdef TCP_KEEPIDLE
    // In seconds: the first probe follows 10 idle seconds, and three unanswered ones 5 seconds
    // apart end the connection, about 10 + 3 * 5 = 25 seconds after the last traffic.
    const int idle = 10;
    const int interval = 5;
    const int probes = 3;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
#endif
}

} // namespace

struct CNetSocket::Impl {
    int fd = -1;
    bool connected = false;
    // The list getaddrinfo allocated, owned here. next points into it, so the two are cleared
    // together.
    addrinfo* addresses = nullptr;
    addrinfo* next = nullptr; // the address to try after the one connecting now
    // Survives Drop and FreeAddresses, so a search that ran out of addresses can still say why.
    int lastError = 0;

    ~Impl() {
        Drop();
        FreeAddresses();
    }
    void Drop() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        connected = false;
    }
    void FreeAddresses() {
        if (addresses)
            ::freeaddrinfo(addresses);
        addresses = next = nullptr;
    }
    // Begins connecting to the next address that takes a socket at all.
    Result TryNext() {
        while (next) {
            const addrinfo* address = next;
            next = next->ai_next;
            // Non-blocking, so that connect() returns at once and FinishConnect does the waiting;
            // close-on-exec keeps the descriptor out of programs this process starts.
            fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address->ai_protocol);
            if (fd < 0) {
                lastError = errno;
                continue;
            }
            TuneSocket(fd);
            if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0)
                return Connected();
            if (errno == EINPROGRESS)
                return Result::Pending;
            // Saved before Drop, whose close() may change errno.
            lastError = errno;
            Drop();
        }
        // The list is used up and the last address decides the result: one refused and then one
        // timed out reads as Unreachable.
        FreeAddresses();
        return ResultFromErrno(lastError);
    }
    Result Connected() {
        connected = true;
        FreeAddresses();
        return Result::Done;
    }
};

CNetSocket::CNetSocket() : m_impl(std::make_unique<Impl>()) {}

// Defined where Impl is complete, since unique_ptr needs the full type to delete it.
CNetSocket::~CNetSocket() = default;

CNetSocket::Result CNetSocket::StartConnect(const std::string& host, const std::string& port) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Asks only for address families this machine has configured, and takes the port as a number
    // without a service lookup.
    hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
    const int found = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &m_impl->addresses);
    if (found != 0) {
        // A failed lookup leaves no list to own, and FreeAddresses must not free whatever the
        // pointer holds.
        m_impl->addresses = nullptr;
        return found == EAI_SYSTEM ? ResultFromErrno(errno) : Result::NoSuchHost;
    }
    m_impl->next = m_impl->addresses;
    m_impl->lastError = 0;
    return m_impl->TryNext();
}

CNetSocket::Result CNetSocket::FinishConnect(int timeoutMs) {
    if (m_impl->connected)
        return Result::Done;
    if (m_impl->fd < 0)
        return ResultFromErrno(m_impl->lastError);
    pollfd wait{m_impl->fd, POLLOUT, 0};
    const int ready = ::poll(&wait, 1, timeoutMs);
    // An interrupted wait counts as still connecting; the next call goes on with the same socket.
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return Result::Pending;
    // poll() reports a failed connect as well as a successful one; SO_ERROR tells them apart, 0
    // meaning connected.
    int error = 0;
    socklen_t length = sizeof error;
    if (ready < 0 || ::getsockopt(m_impl->fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error == 0)
        return m_impl->Connected();
    m_impl->lastError = error;
    m_impl->Drop();
    return m_impl->TryNext();
}

void CNetSocket::Close() {
    m_impl->Drop();
    m_impl->FreeAddresses();
}

long CNetSocket::Receive(std::uint8_t* buffer, std::size_t size) {
    if (!m_impl->connected)
        return -1;
    for (;;) {
        const ssize_t n = ::recv(m_impl->fd, buffer, size, MSG_DONTWAIT);
        if (n > 0)
            return static_cast<long>(n);
        // Zero bytes mean that the server closed its side, unless none were asked for.
        if (n == 0)
            return size == 0 ? 0 : -1;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

bool CNetSocket::SendAll(const std::uint8_t* bytes, std::size_t count, int timeoutMs) {
    if (!m_impl->connected)
        return false;
    // A steady clock, so that setting the system time neither stretches nor cuts the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t sent = 0;
    while (sent < count) {
        const ssize_t n =
            ::send(m_impl->fd, bytes + sent, count - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // A server that takes nothing, or a byte now and then, gets the time-out in all, not
        // our thread.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The remainder was rounded up, so 0.3 ms left becomes a 1 ms wait instead of a zero
        // time-out.
        if (left.count() <= 0)
            return false;
        pollfd wait{m_impl->fd, POLLOUT, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready == 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
        // An interrupted wait goes round again with the time still left.
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return true;
}

void CNetSocket::WaitReadable(int timeoutMs) {
    if (!m_impl->connected)
        return;
    // The outcome can be ignored: data, an end or an error shows in the next Receive.
    pollfd wait{m_impl->fd, POLLIN, 0};
    ::poll(&wait, 1, timeoutMs);
}
