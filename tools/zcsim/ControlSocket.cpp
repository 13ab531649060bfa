/*
 * Carries commands as text lines over a Unix stream socket, from both ends. The listening end
 * binds the path, collects non-blocking connections in a list and writes answer lines. Its owner
 * reads the clients, closes one that ended, sets its descriptor to -1 and then has the entry
 * dropped. The sending end opens one connection per command and waits for a newline. Both ends
 * share the address and connect helpers.
 */
#include "ControlSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a sender waits for zcsim's answer.
constexpr int kAnswerWaitMs = 10000;

bool AddressOf(const std::string& path, sockaddr_un* address, std::string* error) {
    *address = {};
    address->sun_family = AF_UNIX;
    // The terminating zero needs room too: where sun_path has 108 bytes, as on Linux, 107
    // characters fit and 108 are refused.
    if (path.empty() || path.size() >= sizeof address->sun_path) {
        *error = "control path " + path + " is empty or too long for a socket";
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connected socket to path, or -1 with errno set.
int Connect(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close may change errno, which callers turn into their message.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Reads errno as it is now, so call it before any cleanup.
std::string Reason(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

CControlSocket::CControlSocket(std::string path) : m_path(std::move(path)) {}

// The path is removed only when Listen succeeded, so a refused start leaves another zcsim's socket
// in place.
CControlSocket::~CControlSocket() {
    for (Client& client : m_clients)
        ::close(client.fd);
    if (m_listen >= 0) {
        ::close(m_listen);
        ::unlink(m_path.c_str());
    }
}

bool CControlSocket::Listen(std::string* error) {
    sockaddr_un address;
    if (!AddressOf(m_path, &address, error))
        return false;
    struct stat info {};
    // lstat does not follow links, so a symbolic link at the path is refused as well.
    if (::lstat(m_path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            *error = "control path " + m_path + " exists and is not a socket";
            return false;
        }
        // A connection that succeeds proves a live listener; it is closed again at once.
        if (const int other = Connect(address); other >= 0) {
            ::close(other);
            *error = "another zcsim listens on " + m_path;
            return false;
        }
        // Left behind by a zcsim that was killed.
        ::unlink(m_path.c_str());
    }
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listen < 0 ||
        ::bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 8) != 0) {
        *error = Reason("cannot make the control path " + m_path);
        if (m_listen >= 0)
            ::close(m_listen);
        // Keeps the destructor from closing the descriptor twice and unlinking the path.
        m_listen = -1;
        return false;
    }
    return true;
}

void CControlSocket::Accept() {
    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0)
        m_clients.push_back({fd, {}});
}

void CControlSocket::Answer(const Client& client, const std::string& line) {
    const std::string text = line + "\n";
    // An answer is one short line; a sender that has gone misses it, nothing more.
    [[maybe_unused]] const ssize_t sent = ::send(client.fd, text.data(), text.size(), MSG_NOSIGNAL);
}

void CControlSocket::DropClosed() {
    std::erase_if(m_clients, [](const Client& client) { return client.fd < 0; });
}

bool SendControlCommand(const std::string& path, const std::string& command, std::string* answer,
                        std::string* error) {
    sockaddr_un address;
    if (!AddressOf(path, &address, error))
        return false;
    const int fd = Connect(address);
    if (fd < 0) {
        *error = Reason("no zcsim listens on " + path);
        return false;
    }
    const std::string line = command + "\n";
    // A partly sent line counts as failure.
    bool ok =
        ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
    answer->clear();
    while (ok && answer->find('\n') == std::string::npos) {
        pollfd readable{fd, POLLIN, 0};
        char buffer[256];
        ssize_t n = 0;
        // The time limit applies to each wait, not to the whole answer.
        if (::poll(&readable, 1, kAnswerWaitMs) <= 0 ||
            (n = ::read(fd, buffer, sizeof buffer)) <= 0)
            ok = false;
        else
            answer->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) {
        *error = "zcsim at " + path + " did not answer";
        return false;
    }
    // Cuts the newline and whatever followed it.
    answer->erase(answer->find('\n'));
    return true;
}
