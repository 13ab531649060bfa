/*
 * Holds an exclusive flock on a file for as long as the object lives. The constructor opens the
 * file and waits for the lock; the destructor closes the descriptor, which lets the lock go.
 */
#include "FileLock.h"

#include "PlatformFiles.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CFileLock::CFileLock(const std::string& path) {
    // Never through a link planted at the name: the lock file is ours alone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = SystemErrorText(errno);
        return;
    }
    int locked;
    // A signal can end the wait early with EINTR, which is no failure, so the wait starts again.
    do
        locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        m_error = SystemErrorText(errno);
        ::close(fd);
        return;
    }
    // Descriptor 0 is valid but would look like a null handle, so fd + 1 is stored and the
    // destructor takes the 1 off.
    m_handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd) + 1);
    m_held = true;
}

CFileLock::~CFileLock() {
    if (m_held)
        ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(m_handle) - 1));
}
