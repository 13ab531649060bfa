#pragma once

#include <string>

// An exclusive lock on a file of its own beside what it guards, for a read, change and write
// that two programs (the window and pxcctl) may do at the same moment. The lock file is
// created when missing and left in place; the lock goes with the object, or with the process.
class CFileLock {
public:
    explicit CFileLock(const std::string& path);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // False when the lock could not be taken, with the system's reason in Error().
    bool Held() const { return m_held; }
    const std::string& Error() const { return m_error; }

private:
    bool m_held = false;
    std::string m_error;
    void* m_handle = nullptr; // the descriptor or the handle the lock is taken on
};
