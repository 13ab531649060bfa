/*
 * Drives a local serial line through termios and reports results as FT_STATUS codes. Opening
 * resolves a path, takes the lock, puts the line in raw mode and only then stores the descriptor,
 * so a non-negative m_fd means a port that is locked and set up. The setters and transfers need
 * that descriptor and return FT_INVALID_HANDLE without it. System call failures during opening
 * meet in one helper that fills m_lastOpen and may leave a log line for the caller to collect.
 */
#include "TermiosPort.h"

#include "PortDiscovery.h"
#include "PortLock.h"
#include "PortSelector.h"
#include "PortState.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// How long a write may wait for room in the driver's queue before it gives up.
constexpr int kWriteWaitMs = 2000;

// Support needs to see why nothing connects; once per run is enough to tell.
std::atomic<bool> g_permissionNoted{false};

// Only exact matches count: 115200 gives B115200, while 100000 returns false and leaves *speed
// unset.
bool SpeedFor(std::uint32_t rate, speed_t* speed) {
    static const struct {
        std::uint32_t rate;
        speed_t speed;
    } table[] = {
        {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},   {4800, B4800},
        {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600}, {115200, B115200},
        {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    for (const auto& entry : table) {
        if (entry.rate == rate) {
            *speed = entry.speed;
            return true;
        }
    }
    return false;
}

// A by-id name and the device it leads to are the same port.
bool SamePort(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    // Comparing device and inode follows symbolic links; a path that cannot be examined matches
    // only its own spelling.
    struct stat infoA {};
    struct stat infoB {};
    return ::stat(a.c_str(), &infoA) == 0 && ::stat(b.c_str(), &infoB) == 0 &&
           infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

} // namespace

CTermiosPort::CTermiosPort(std::string sysRoot, std::string devDir)
    : m_sysRoot(std::move(sysRoot)), m_devDir(std::move(devDir)) {}

CTermiosPort::~CTermiosPort() {
    if (m_fd >= 0) {
        UnlockPort(m_fd);
        ::close(m_fd);
    }
}

std::string CTermiosPort::PortToOpen() const {
    if (!m_fixedPath.empty())
        return m_fixedPath;
    return ResolvePort(m_chosen, m_sysRoot, m_devDir);
}

// Stores the choice without touching an open port. True means the open port is no longer the one
// to use, so the change takes effect only after Close and Open; with no port open the answer is
// false.
bool CTermiosPort::ChoosePort(const std::string& chosen) {
    m_chosen = chosen;
    if (m_fd < 0)
        return false;
    return !SamePort(PortToOpen(), m_path);
}

// The flag is shared by the whole process, so just the first refusal on any instance writes a
// line; m_path must already be set.
void CTermiosPort::NotePermissionFailure(int error) {
    if (g_permissionNoted.exchange(true))
        return;
    m_logLine = CannotOpenPortText(m_path, std::strerror(error));
}

std::string CTermiosPort::TakeLogLine() {
    return std::exchange(m_logLine, std::string());
}

// Closes fd; a lock of ours has been let go before. A busy port names its holder.
FT_STATUS CTermiosPort::OpenFailed(int fd, int error) {
    // The error arrives as an argument because this close may overwrite errno.
    if (fd >= 0)
        ::close(fd);
    if (error == EACCES || error == EPERM)
        NotePermissionFailure(error);
    m_lastOpen.condition = ConditionFromErrno(error);
    if (m_lastOpen.condition == PortCondition::Busy) {
        if (const auto holder = FindPortHolder(m_path))
            m_lastOpen.holder = PortHolderText(*holder);
        // Refused by the exclusive flag (not by a lock) with nobody holding the lock.
        m_lastOpen.leftExclusive = fd < 0 && !IsPortLocked(m_path);
    }
    return StatusFromErrno(error);
}

FT_STATUS CTermiosPort::Open() {
    // A second Open without Close is refused before m_path and m_lastOpen change, so they go on
    // describing the open port.
    if (m_fd >= 0)
        return FT_DEVICE_NOT_OPENED;
    m_path = PortToOpen();
    m_lastOpen = {m_path, PortCondition::NoConverter, false};
    if (m_path.empty())
        return FT_DEVICE_NOT_FOUND;
    // Non-blocking: the link reads only what is queued and must never stall its period.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // TIOCEXCL of another holder refuses us with EBUSY before any lock is tried.
    if (fd < 0)
        return OpenFailed(fd, errno);
    // Taken before the line is touched: a holder's settings are not ours to change.
    if (!LockPort(fd))
        return OpenFailed(fd, errno == EWOULDBLOCK ? EBUSY : errno);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int error = errno;
        UnlockPort(fd);
        return OpenFailed(fd, error);
    }
    // Raw bytes, no modem control: the adapter's lines carry no carrier signal.
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // With both at zero a read returns at once, even when no bytes are queued.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    // What the line received before we opened it answers nothing we are going to ask.
    if (::tcsetattr(fd, TCSANOW, &tio) != 0 || ::tcflush(fd, TCIFLUSH) != 0) {
        const int error = errno;
        UnlockPort(fd);
        return OpenFailed(fd, error);
    }
    m_fd = fd;
    m_lastOpen.condition = PortCondition::Opened;
    return FT_OK;
}

FT_STATUS CTermiosPort::Close() {
    if (m_fd < 0)
        return FT_INVALID_HANDLE;
    UnlockPort(m_fd);
    const int result = ::close(m_fd);
    // Cleared even when close fails: the descriptor must not be closed twice, as its number may by
    // then belong to another file.
    m_fd = -1;
    return result == 0 ? FT_OK : StatusFromErrno(errno);
}

FT_STATUS CTermiosPort::Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* returned) {
    *returned = 0;
    if (m_fd < 0)
        return FT_INVALID_HANDLE;
    const ssize_t n = ::read(m_fd, buffer, count);
    if (n >= 0) {
        *returned = static_cast<std::uint32_t>(n);
        return FT_OK;
    }
    // An empty queue is no error: the caller sees FT_OK with zero bytes.
    if (errno == EAGAIN)
        return FT_OK;
    return StatusFromErrno(errno);
}

// Loops until the driver has taken all bytes, since a non-blocking write may accept only part: of
// 100 bytes, 60 may go at once and 40 after a wait. On failure *written still tells how many were
// accepted.
FT_STATUS CTermiosPort::Write(const std::uint8_t* buffer, std::uint32_t count,
                              std::uint32_t* written) {
    *written = 0;
    if (m_fd < 0)
        return FT_INVALID_HANDLE;
    while (*written < count) {
        const ssize_t n = ::write(m_fd, buffer + *written, count - *written);
        if (n > 0) {
            *written += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return StatusFromErrno(errno);
        // The time limit starts anew at each wait, so a slow line that keeps taking bytes may run
        // well past two seconds in total.
        pollfd wait{m_fd, POLLOUT, 0};
        const int ready = ::poll(&wait, 1, kWriteWaitMs);
        if (ready == 0)
            return FT_FAILED_TO_WRITE_DEVICE;
        if (ready < 0 && errno != EINTR)
            return StatusFromErrno(errno);
        if (wait.revents & (POLLHUP | POLLERR | POLLNVAL))
            return FT_IO_ERROR;
    }
    return FT_OK;
}

FT_STATUS CTermiosPort::SetBaudRate(std::uint32_t rate) {
    if (m_fd < 0)
        return FT_INVALID_HANDLE;
    speed_t speed;
    if (!SpeedFor(rate, &speed))
        return FT_INVALID_BAUD_RATE;
    // The current settings are read and altered, not built anew, so the raw mode from Open
    // survives.
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return StatusFromErrno(errno);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    return ::tcsetattr(m_fd, TCSANOW, &tio) == 0 ? FT_OK : StatusFromErrno(errno);
}

FT_STATUS CTermiosPort::SetDataCharacteristics(unsigned wordLength, unsigned stopBits,
                                               unsigned parity) {
    if (m_fd < 0)
        return FT_INVALID_HANDLE;
    if ((wordLength != FT_BITS_7 && wordLength != FT_BITS_8) ||
        (stopBits != FT_STOP_BITS_1 && stopBits != FT_STOP_BITS_2) || parity > FT_PARITY_SPACE)
        return FT_INVALID_PARAMETER;
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return StatusFromErrno(errno);
    // The sizes share the CSIZE bits, so the old ones must go before CS7 or CS8 is added; with the
    // parity bits cleared, no parity needs no case below.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
    tio.c_cflag |= wordLength == FT_BITS_8 ? CS8 : CS7;
    if (stopBits == FT_STOP_BITS_2)
        tio.c_cflag |= CSTOPB;
    switch (parity) {
    case FT_PARITY_ODD:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case FT_PARITY_EVEN:
        tio.c_cflag |= PARENB;
        break;
    case FT_PARITY_MARK:
        // CMSPAR makes the parity bit constant: 1 with PARODD, 0 without it.
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case FT_PARITY_SPACE:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    return ::tcsetattr(m_fd, TCSANOW, &tio) == 0 ? FT_OK : StatusFromErrno(errno);
}

FT_STATUS CTermiosPort::SetFlowControl(unsigned mode, std::uint8_t xon, std::uint8_t xoff) {
    if (m_fd < 0)
        return FT_INVALID_HANDLE;
    if (mode != FT_FLOW_NONE && mode != FT_FLOW_RTS_CTS && mode != FT_FLOW_XON_XOFF)
        return FT_INVALID_PARAMETER;
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return StatusFromErrno(errno);
    // Both kinds of flow control are cleared first, so switching modes never leaves two active and
    // FT_FLOW_NONE needs no further step.
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (mode == FT_FLOW_RTS_CTS)
        tio.c_cflag |= CRTSCTS;
    if (mode == FT_FLOW_XON_XOFF) {
        tio.c_iflag |= IXON | IXOFF;
        tio.c_cc[VSTART] = xon;
        tio.c_cc[VSTOP] = xoff;
    }
    return ::tcsetattr(m_fd, TCSANOW, &tio) == 0 ? FT_OK : StatusFromErrno(errno);
}

FT_STATUS CTermiosPort::GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                  std::uint32_t* eventStatus) {
    *rxBytes = 0;
    *txBytes = 0;
    *eventStatus = 0;
    if (m_fd < 0)
        return FT_INVALID_HANDLE;
    // A removed adapter, or a terminal whose other end has closed, reports a hang-up.
    pollfd probe{m_fd, POLLIN, 0};
    if (::poll(&probe, 1, 0) < 0)
        return StatusFromErrno(errno);
    // Checked before the counts, so a lost port reports an error with counts at zero even when
    // input is still queued.
    if (probe.revents & (POLLHUP | POLLERR | POLLNVAL))
        return FT_IO_ERROR;
    int queued = 0;
    if (::ioctl(m_fd, FIONREAD, &queued) != 0)
        return StatusFromErrno(errno);
    int pending = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &pending) != 0)
        return StatusFromErrno(errno);
    *rxBytes = static_cast<std::uint32_t>(queued);
    *txBytes = static_cast<std::uint32_t>(pending);
    return FT_OK;
}

// FT_OK covers input, time-out, interruption and hang-up alike, so the caller must follow with
// GetStatus or Read to learn which; a negative timeout waits without limit.
FT_STATUS CTermiosPort::WaitForInput(int timeoutMs) {
    if (m_fd < 0)
        return FT_INVALID_HANDLE;
    pollfd wait{m_fd, POLLIN, 0};
    if (::poll(&wait, 1, timeoutMs) < 0 && errno != EINTR)
        return StatusFromErrno(errno);
    return FT_OK;
}

std::unique_ptr<CFtPort> MakeSerialPort() {
    return std::make_unique<CTermiosPort>();
}
