#include "SetupFile.h"

#include "Win32Text.h"

#include <windows.h>

namespace {

bool Fail(std::string& reason, DWORD code = ::GetLastError()) {
    reason = WindowsErrorText(code);
    return false;
}

// Closes the handle however the function returns.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() {
        if (Valid())
            ::CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    // Closes now; false (with the error kept) when the close failed.
    bool Close() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(HANDLE file, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return false;
        done += written;
    }
    return true;
}

} // namespace

bool CSetupFile::Read(const std::string& path, std::vector<std::uint8_t>& bytes,
                      std::string& reason) {
    Handle file(::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return Fail(reason);
    // A device or a pipe under the name is not a setup file.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
        reason = "it is not a regular file";
        return false;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size))
        return Fail(reason);
    std::vector<std::uint8_t> contents;
    contents.reserve(static_cast<std::size_t>(size.QuadPart));
    std::uint8_t chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr))
            return Fail(reason);
        if (got == 0)
            break;
        contents.insert(contents.end(), chunk, chunk + got);
    }
    bytes = std::move(contents);
    return true;
}

bool CSetupFile::Replace(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& reason) {
    const std::wstring target = WideFromUtf8(path);
    const std::wstring temp = WideFromUtf8(FolderOf(path) + "/." + NameOf(path) + "." +
                                           std::to_string(::GetCurrentProcessId()) + ".tmp");
    {
        Handle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid())
            return Fail(reason);
        if (!WriteAll(file.Get(), bytes) || !::FlushFileBuffers(file.Get())) {
            const DWORD error = ::GetLastError();
            file.Close();
            ::DeleteFileW(temp.c_str());
            return Fail(reason, error);
        }
        if (!file.Close()) {
            const DWORD error = ::GetLastError();
            ::DeleteFileW(temp.c_str());
            return Fail(reason, error);
        }
    }
    // ReplaceFileW keeps the target's attributes and security; it needs the target to exist,
    // so a first save moves the temporary file into place instead.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool replaced =
        attributes != INVALID_FILE_ATTRIBUTES
            ? ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                             nullptr, nullptr) != 0
            : ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        return Fail(reason, error);
    }
    return true;
}
