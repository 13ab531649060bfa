/*
 * Holds an exclusive lock on a whole file from construction until the destructor closes the
 * handle; a failed open or lock leaves the system's text in m_error.
 */
#include "FileLock.h"

#include "Win32Text.h"

#include <windows.h>

CFileLock::CFileLock(const std::string& path) {
    // Sharing for read and write lets a second process open the file and wait at the lock, instead
    // of failing here.
    const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_error = WindowsErrorText(::GetLastError());
        return;
    }
    // Zeroed, it starts the locked range at offset 0.
    OVERLAPPED whole{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        m_error = WindowsErrorText(::GetLastError());
        ::CloseHandle(file);
        return;
    }
    m_handle = file;
    m_held = true;
}

CFileLock::~CFileLock() {
    if (m_held)
        ::CloseHandle(static_cast<HANDLE>(m_handle));
}
