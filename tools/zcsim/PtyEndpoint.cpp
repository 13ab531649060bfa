/*
 * Creates a raw pseudo-terminal and publishes its slave side under a fixed symbolic link. Plugging
 * opens both sides and stores the descriptors only once the link is in place, so a failed attempt
 * cleans up after itself and leaves the object unplugged. Unplugging does nothing when already
 * unplugged, which lets the destructor call it in either state.
 */
#include "PtyEndpoint.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

CPtyEndpoint::CPtyEndpoint(std::string linkPath) : m_linkPath(std::move(linkPath)) {}

CPtyEndpoint::~CPtyEndpoint() {
    Unplug();
}

bool CPtyEndpoint::Plug(std::string* error) {
    if (IsPlugged())
        return true;
    // O_NOCTTY keeps the new terminal from becoming the simulator's controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        *error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        if (master >= 0)
            ::close(master);
        return false;
    }
    const char* name = ::ptsname(master);
    const int slave = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0) {
        *error = std::string("cannot open the terminal: ") + std::strerror(errno);
        ::close(master);
        return false;
    }
    // Raw from the start: an echoing terminal would send our own bytes back to us.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // Replace the link in one step, so a program polling it never sees it missing twice.
    const std::string temporary = m_linkPath + ".new";
    ::unlink(temporary.c_str());
    if (::symlink(name, temporary.c_str()) != 0 ||
        std::rename(temporary.c_str(), m_linkPath.c_str()) != 0) {
        *error = "cannot create the link " + m_linkPath + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        ::close(slave);
        ::close(master);
        return false;
    }
    // ptsname returns a static buffer that a later call may overwrite, so the name is copied.
    m_terminalPath = name;
    m_master = master;
    m_slave = slave;
    return true;
}

void CPtyEndpoint::Unplug() {
    if (!IsPlugged())
        return;
    ::unlink(m_linkPath.c_str());
    ::close(m_slave);
    ::close(m_master);
    m_slave = -1;
    m_master = -1;
    m_terminalPath.clear();
}
