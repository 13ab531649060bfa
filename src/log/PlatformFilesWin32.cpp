/*
 * Windows versions of the log's file, path, process and time helpers. Paths come in and go out as
 * UTF-8 and are widened just before a system call. A log is opened once, appended to through the
 * returned descriptor and then closed with it.
 */
#include "PlatformFiles.h"

#include "ProgramNames.h"
#include "Win32Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace {} // namespace

std::string UserDataFolder() {
    std::string folder;
    // Unset or empty, the variable leaves folder empty and the result begins with "/".
    if (const wchar_t* data = _wgetenv(L"LOCALAPPDATA"); data && *data)
        folder = Utf8FromWide(data);
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    // The window keeps its backups in the same folder (Qt's AppLocalDataLocation).
    return folder + "/" + kProgramName;
}

// Makes each missing level in turn: "C:/a/b" tries "C:/a", then "C:/a/b". Only a denied access is
// reported, so 0 does not prove that the folder exists.
int CreateFolder(const std::string& folder) {
    // A drive ("C:") or a share ("//server/share") is not a folder to make.
    int error = 0;
    std::size_t from = 1;
    if (folder.size() > 1 && folder[1] == ':')
        from = 3;
    for (std::size_t slash = folder.find_first_of("/\\", from);;
         slash = folder.find_first_of("/\\", slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && !::CreateDirectoryW(WideFromUtf8(part).c_str(), nullptr) &&
            ::GetLastError() == ERROR_ACCESS_DENIED && error == 0)
            error = EACCES;
        // Must come before the step to slash + 1, which would wrap npos to 0 and start the search
        // again.
        if (slash == std::string::npos)
            break;
    }
    return error;
}

int OpenForAppending(const std::string& path) {
    // Binary: the log's bytes are written as they are.
    return ::_wopen(WideFromUtf8(path).c_str(),
                    _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

// _write returns an int, so a part is at most 2^30 bytes: 2.5 GiB goes out as 1, 1 and 0.5 GiB.
// After a failure the parts already written stay in the file.
bool AppendText(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const unsigned part =
            static_cast<unsigned>(std::min<std::size_t>(text.size() - done, 1u << 30));
        const int written = ::_write(fd, text.data() + done, part);
        if (written < 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool CloseAppended(int fd) {
    return ::_close(fd) == 0;
}

unsigned long ProcessId() {
    return ::GetCurrentProcessId();
}

// Without a separator, npos + 1 is 0 and the whole path is returned.
std::string FileNameOf(const std::string& path) {
    // "C:name" names a file in drive C's current folder.
    return path.substr(path.find_last_of("/\\:") + 1);
}

// Takes an errno value; GetLastError codes go to WindowsErrorText instead.
std::string SystemErrorText(int error) {
    char buffer[256] = {};
    if (strerror_s(buffer, sizeof buffer, error) != 0)
        return "Unknown error";
    return buffer;
}

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

std::string ShownPath(const std::string& path) {
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
}
