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
        reason = NotRegularReason();
        return false;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size))
        return Fail(reason);
    if (static_cast<std::uint64_t>(size.QuadPart) > kMostSetupFileBytes) {
        reason = TooLargeReason();
        return false;
    }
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
        if (contents.size() > kMostSetupFileBytes) {
            reason = TooLargeReason();
            return false;
        }
    }
    bytes = std::move(contents);
    return true;
}

namespace {

// Writes the bytes to a new temporary file beside path and flushes them to disk. The name
// holds the process and the thread, so two writers beside the same target never share it.
bool WriteTemporary(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::wstring& temp, DWORD& error) {
    temp = WideFromUtf8(FolderOf(path) + "/." + NameOf(path) + "." +
                        std::to_string(::GetCurrentProcessId()) + "-" +
                        std::to_string(::GetCurrentThreadId()) + ".tmp");
    Handle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        error = ::GetLastError();
        return false;
    }
    if (!WriteAll(file.Get(), bytes) || !::FlushFileBuffers(file.Get())) {
        error = ::GetLastError();
        file.Close();
        ::DeleteFileW(temp.c_str());
        return false;
    }
    if (!file.Close()) {
        error = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

// What is under the name, links followed, must be a file on disk: a device ("NUL", "COM1"),
// a pipe or a folder is never replaced by one.
bool IsRegularOrMissing(const std::string& path, std::string& reason) {
    Handle file(::CreateFileW(WideFromUtf8(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Valid())
        return true;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file.Get()) == FILE_TYPE_DISK &&
        ::GetFileInformationByHandle(file.Get(), &info) &&
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    reason = NotRegularReason();
    return false;
}

} // namespace

bool CSetupFile::CanReplace(const std::string& path, std::string& reason) {
    if (!IsRegularOrMissing(path, reason))
        return false;
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY) ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    reason = NotWritableReason();
    return false;
}

bool CSetupFile::ReplaceOwn(const std::string& path, const std::vector<std::uint8_t>& bytes,
                            std::string& reason) {
    // The name's own attributes: a link there is not followed.
    const std::wstring target = WideFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool link =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (!link && !IsRegularOrMissing(path, reason))
        return false;
    std::wstring temp;
    DWORD error = 0;
    if (!WriteTemporary(path, bytes, temp, error))
        return Fail(reason, error);
    // The move replaces the name itself, a link there included.
    if (::MoveFileExW(temp.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = ::GetLastError();
    ::DeleteFileW(temp.c_str());
    return Fail(reason, error);
}

bool CSetupFile::Replace(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& reason) {
    if (!CanReplace(path, reason))
        return false;
    const std::wstring target = WideFromUtf8(path);
    // ReplaceFileW keeps the target's attributes and security; it needs the target to exist,
    // so a first save moves the temporary file into place instead.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    std::wstring temp;
    DWORD error = 0;
    if (!WriteTemporary(path, bytes, temp, error))
        return Fail(reason, error);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return true;
        error = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        return Fail(reason, error);
    }
    // The old file goes to a name of ours first, so that a replacement that fails half way
    // (the old file moved away, the new one not in its place) can be finished or undone.
    const std::wstring old = temp + L".old";
    if (::ReplaceFileW(target.c_str(), temp.c_str(), old.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                       nullptr, nullptr)) {
        ::DeleteFileW(old.c_str());
        return true;
    }
    error = ::GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        if (::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            ::DeleteFileW(old.c_str());
            return true;
        }
        error = ::GetLastError();
        // The old file takes its name back; failing that, the new one stays where it was
        // written rather than leave no whole file at all.
        if (!::MoveFileExW(old.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return Fail(reason, error);
    }
    ::DeleteFileW(temp.c_str());
    return Fail(reason, error);
}

CSetupFile::NewFile CSetupFile::WriteNew(const std::string& path,
                                         const std::vector<std::uint8_t>& bytes,
                                         std::string& reason) {
    std::wstring temp;
    DWORD error = 0;
    if (!WriteTemporary(path, bytes, temp, error)) {
        Fail(reason, error);
        return NewFile::Failed;
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    if (::MoveFileExW(temp.c_str(), WideFromUtf8(path).c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
        error = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        Fail(reason, error);
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? NewFile::NameTaken
                                                                           : NewFile::Failed;
    }
    return NewFile::Written;
}
