/*
 * Runs a TCP client connection through Winsock, with non-blocking sockets and select(). Each Impl
 * starts Winsock for itself and releases it last, and StartConnect gives up at once when that
 * start failed. TryNext walks the resolved addresses, FinishConnect waits for the attempt in hand
 * and passes to the next address when it fails, and Connected frees the list. Data calls do
 * nothing before that point. Errors come from WSAGetLastError, not errno.
 */
#include "NetSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mstcpip.h>

#include <chrono>

namespace {

// A code outside the list, 0 included, gives Failed.
CNetSocket::Result ResultFromError(int error) {
    switch (error) {
    case WSAECONNREFUSED:
        return CNetSocket::Result::Refused;
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
    case WSAETIMEDOUT:
    case WSAEHOSTDOWN:
    case WSAENETDOWN:
        return CNetSocket::Result::Unreachable;
    default:
        return CNetSocket::Result::Failed;
    }
}

// Small frames answered at once: no coalescing. Keep-alive probes tell a connection whose
// server has gone silently within half a minute.
void TuneSocket(SOCKET socket) {
    const BOOL on = TRUE;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    // Switched on, with the first probe after 10 000 ms without traffic and 5 000 ms between
    // probes; this structure counts in milliseconds.
    tcp_keepalive keepAlive{1, 10000, 5000};
    DWORD returned = 0;
    ::WSAIoctl(socket, SIO_KEEPALIVE_VALS, &keepAlive, sizeof keepAlive, nullptr, 0, &returned,
               nullptr, nullptr);
}

// Waits at most timeoutMs for the socket to become writable (or to fail, for a connect).
int WaitWritable(SOCKET socket, int timeoutMs, bool* failed) {
    fd_set writable;
    // Winsock reports a failed non-blocking connect in the exception set, not the write set.
    // Without this set a refused connection would look pending until the time ran out.
    fd_set failing;
    FD_ZERO(&writable);
    FD_ZERO(&failing);
    FD_SET(socket, &writable);
    FD_SET(socket, &failing);
    // select() takes seconds and microseconds: 1500 ms becomes 1 s and 500 * 1000 = 500 000 us.
    timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int ready = ::select(0, nullptr, &writable, &failing, &wait);
    *failed = ready > 0 && FD_ISSET(socket, &failing);
    // 0 means the time ran out, a negative value that select() itself failed. *failed is false in
    // both cases, so a caller has to look at the two results together.
    return ready;
}

} // namespace

struct CNetSocket::Impl {
    // True only after a successful WSAStartup, because only then is a WSACleanup owed.
    bool started = false;
    SOCKET socket = INVALID_SOCKET;
    bool connected = false;
    addrinfo* addresses = nullptr;
    addrinfo* next = nullptr;
    int lastError = 0;

    Impl() {
        WSADATA data;
        // Winsock counts these starts per process, so several objects can each start and release
        // it.
        started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~Impl() {
        // The socket and the list go first, since the last WSACleanup in the process shuts Winsock
        // down.
        Drop();
        FreeAddresses();
        if (started)
            ::WSACleanup();
    }
    void Drop() {
        if (socket != INVALID_SOCKET)
            ::closesocket(socket);
        socket = INVALID_SOCKET;
        connected = false;
    }
    void FreeAddresses() {
        if (addresses)
            ::freeaddrinfo(addresses);
        addresses = next = nullptr;
    }
    Result TryNext() {
        while (next) {
            const addrinfo* address = next;
            next = next->ai_next;
            socket = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
            if (socket == INVALID_SOCKET) {
                lastError = ::WSAGetLastError();
                continue;
            }
            // Set before connect(), which would otherwise hold the thread until the host answers
            // or the system gives up.
            u_long nonBlocking = 1;
            ::ioctlsocket(socket, FIONBIO, &nonBlocking);
            TuneSocket(socket);
            if (::connect(socket, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0)
                return Connected();
            // Read at once, before Drop's closesocket() can replace it. WSAEWOULDBLOCK is the
            // normal answer here: the connection is under way.
            lastError = ::WSAGetLastError();
            if (lastError == WSAEWOULDBLOCK)
                return Result::Pending;
            Drop();
        }
        // No address is left, so the error of the last one tried becomes the result.
        FreeAddresses();
        return ResultFromError(lastError);
    }
    Result Connected() {
        connected = true;
        FreeAddresses();
        return Result::Done;
    }
};

CNetSocket::CNetSocket() : m_impl(std::make_unique<Impl>()) {}

// Placed after Impl's definition because deleting through unique_ptr needs the complete type.
CNetSocket::~CNetSocket() = default;

CNetSocket::Result CNetSocket::StartConnect(const std::string& host, const std::string& port) {
    Close();
    if (!m_impl->started)
        return Result::Failed;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &m_impl->addresses) != 0) {
        // Cleared so that a later FreeAddresses has nothing to free after a failed lookup.
        m_impl->addresses = nullptr;
        return Result::NoSuchHost;
    }
    m_impl->next = m_impl->addresses;
    m_impl->lastError = 0;
    return m_impl->TryNext();
}

CNetSocket::Result CNetSocket::FinishConnect(int timeoutMs) {
    if (m_impl->connected)
        return Result::Done;
    if (m_impl->socket == INVALID_SOCKET)
        return ResultFromError(m_impl->lastError);
    bool failed = false;
    const int ready = WaitWritable(m_impl->socket, timeoutMs, &failed);
    if (ready == 0)
        return Result::Pending;
    // Two sources of error: select() failing leaves its code with Winsock, while a connect that
    // failed leaves its cause in the socket's SO_ERROR.
    int error = 0;
    int length = sizeof error;
    if (ready < 0)
        error = ::WSAGetLastError();
    else if (failed)
        ::getsockopt(m_impl->socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                     &length);
    // Both must be clear. A socket in the exception set counts as failed even if SO_ERROR gave 0.
    if (error == 0 && !failed)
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
    const int n =
        ::recv(m_impl->socket, reinterpret_cast<char*>(buffer), static_cast<int>(size), 0);
    if (n > 0)
        return n;
    if (n == 0)
        return size == 0 ? 0 : -1;
    // Nothing waiting is no failure: 0 tells the caller to ask again later, -1 that the connection
    // is over.
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

bool CNetSocket::SendAll(const std::uint8_t* bytes, std::size_t count, int timeoutMs) {
    if (!m_impl->connected)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t sent = 0;
    while (sent < count) {
        const int n = ::send(m_impl->socket, reinterpret_cast<const char*>(bytes + sent),
                             static_cast<int>(count - sent), 0);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        // WSAEWOULDBLOCK only means that the send buffer is full, so the loop waits below for
        // room.
        if (n < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK)
            return false;
        // What remains of the whole call's time, not a fresh time-out per round: with 2000 ms
        // given and 1500 used, this wait gets 500. Rounding up avoids a zero wait for the last
        // fraction.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        bool failed = false;
        if (left.count() <= 0 ||
            WaitWritable(m_impl->socket, static_cast<int>(left.count()), &failed) <= 0 || failed)
            return false;
    }
    return true;
}

void CNetSocket::WaitReadable(int timeoutMs) {
    if (!m_impl->connected)
        return;
    // A closed connection also makes the socket readable, so the wait ends early and the next
    // Receive returns -1.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_impl->socket, &readable);
    timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::select(0, &readable, nullptr, nullptr, &wait);
}
