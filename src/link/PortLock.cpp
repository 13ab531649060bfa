#include "PortLock.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A line of /proc/locks: "1: FLOCK  ADVISORY  WRITE 1234 00:05:88 0 EOF". Waiters carry
// "->" after the number and hold nothing.
struct LockLine {
    std::string kind;
    long pid = 0;
    unsigned long major = 0;
    unsigned long minor = 0;
    unsigned long long inode = 0;
};

// The whole text as a number of the base, or false.
bool ParseNumber(const std::string& text, int base, unsigned long long* value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    *value = std::strtoull(text.c_str(), &end, base);
    // The number must reach the end of the text, so "12x" is refused, as is an empty string above.
    return *end == '\0';
}

bool ParseDevice(const std::string& text, LockLine* line) {
    const std::size_t first = text.find(':');
    // When no colon was found, first + 1 wraps to 0; the result is harmless because first is
    // tested next.
    const std::size_t second = text.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return false;
    unsigned long long major = 0;
    unsigned long long minor = 0;
    // Major and minor are hexadecimal, the inode decimal: "00:05:88" gives 0, 5 and 88.
    if (!ParseNumber(text.substr(0, first), 16, &major) ||
        !ParseNumber(text.substr(first + 1, second - first - 1), 16, &minor) ||
        !ParseNumber(text.substr(second + 1), 10, &line->inode))
        return false;
    line->major = static_cast<unsigned long>(major);
    line->minor = static_cast<unsigned long>(minor);
    return true;
}

bool ParseLockLine(const std::string& text, LockLine* line) {
    std::istringstream in(text);
    std::string number;
    std::string mode;
    std::string access;
    std::string device;
    // On a waiter's line the arrow stands where the kind would be, so it is read into kind and
    // refused here.
    if (!(in >> number >> line->kind) || line->kind == "->")
        return false;
    return static_cast<bool>(in >> mode >> access >> line->pid >> device) &&
           ParseDevice(device, line);
}

std::string ProcessName(const std::string& procRoot, long pid) {
    std::ifstream in(procRoot + "/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The flock on the device behind path, as procRoot/locks lists it.
std::optional<LockLine> FindPortLock(const std::string& path, const std::string& procRoot) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    std::ifstream locks(procRoot + "/locks");
    std::string text;
    while (std::getline(locks, text)) {
        LockLine line;
        if (!ParseLockLine(text, &line) || line.kind != "FLOCK")
            continue;
        // The lock list names a file by its filesystem's device number and its inode. That is why
        // st_dev is compared, not st_rdev, the number of the terminal itself.
        if (line.major == major(info.st_dev) && line.minor == minor(info.st_dev) &&
            line.inode == info.st_ino)
            return line;
    }
    return std::nullopt;
}

// The ports this program holds, for a signal handler: plain atomics, which it may touch. A slot
// holds its descriptor + 1, so that the zero it starts with is an empty slot, not fd 0.
constexpr int kHeldSlots = 16;
std::atomic<int> g_held[kHeldSlots] = {};

void NoteHeld(int fd) {
    for (std::atomic<int>& slot : g_held) {
        int empty = 0;
        if (slot.compare_exchange_strong(empty, fd + 1))
            return;
    }
}

void ForgetHeld(int fd) {
    for (std::atomic<int>& slot : g_held) {
        int held = fd + 1;
        if (slot.compare_exchange_strong(held, 0))
            return;
    }
}

} // namespace

bool LockPort(int fd) {
    // LOCK_NB makes a held port fail at once instead of waiting for its holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    // Not every device takes it (a pseudo-terminal does); the flock alone keeps our own out.
    ::ioctl(fd, TIOCEXCL);
    NoteHeld(fd);
    return true;
}

void UnlockPort(int fd) {
    // Forgotten first, so that a signal arriving later won't close a descriptor number this
    // program has given up.
    ForgetHeld(fd);
    ::ioctl(fd, TIOCNXCL);
    ::flock(fd, LOCK_UN);
}

void ReleaseHeldPorts() {
    for (std::atomic<int>& slot : g_held) {
        const int fd = slot.exchange(0) - 1;
        if (fd < 0)
            continue;
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
}

std::optional<PortHolder> FindPortHolder(const std::string& path, const std::string& procRoot) {
    const std::optional<LockLine> line = FindPortLock(path, procRoot);
    if (!line)
        return std::nullopt;
    const std::string name = ProcessName(procRoot, line->pid);
    // The holder may have ended since the list was read, or have no readable entry. No holder is
    // reported then, although IsPortLocked may still answer true.
    if (name.empty())
        return std::nullopt;
    return PortHolder{name, line->pid};
}

bool IsPortLocked(const std::string& path, const std::string& procRoot) {
    return FindPortLock(path, procRoot).has_value();
}

std::string PortHolderText(const PortHolder& holder) {
    return holder.program + " (pid " + std::to_string(holder.pid) + ")";
}
