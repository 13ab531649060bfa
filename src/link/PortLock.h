#pragma once

#include <optional>
#include <string>

// One program at a time on the Zone Controller's port: two writers would interleave their
// frames. The port is taken with TIOCEXCL, which keeps other openers out (except root), and
// with an advisory flock, which root's programs honour too and which the system drops when
// the holder ends, however it ends.

struct PortHolder {
    std::string program; // the holder's process name
    long pid = 0;
};

// Takes the open port for this program alone. False, with errno EWOULDBLOCK, when another
// open of the same device holds it.
bool LockPort(int fd);

// Lets go before the descriptor is closed: a pseudo-terminal whose other side stays open
// keeps its exclusive flag, and would refuse the next opener long after we are gone.
void UnlockPort(int fd);

// The process holding the advisory lock on the device behind path, as procRoot/locks lists
// it; none when it is not locked or the holder cannot be told.
std::optional<PortHolder> FindPortHolder(const std::string& path,
                                         const std::string& procRoot = "/proc");

// True when some program holds the advisory lock on the device behind path. A port that
// refuses us as exclusive while nobody holds the lock was left so by a program that ended
// without letting go of it (killed outright).
bool IsPortLocked(const std::string& path, const std::string& procRoot = "/proc");

// Lets go of every port this program holds and closes them. Async-signal-safe: for a handler
// of a signal that ends the program, since the exclusive flag outlives its holder.
void ReleaseHeldPorts();

// "pxcconfig (pid 1234)".
std::string PortHolderText(const PortHolder& holder);
