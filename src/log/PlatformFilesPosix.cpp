#include "PlatformFiles.h"

#include "ProgramNames.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty variable counts as unset, so an empty XDG_DATA_HOME falls through to HOME.
const char* EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// strerror_r comes in a GNU form (returns the text) and a POSIX form (fills the buffer).
[[maybe_unused]] const char* ErrorTextOf(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorTextOf(const char* result, const char*) {
    return result;
}

} // namespace

std::string UserDataFolder() {
    if (const char* data = EnvText("XDG_DATA_HOME"))
        return std::string(data) + kLogSubfolder;
    std::string home;
    if (const char* value = EnvText("HOME")) {
        home = value;
    } else if (const passwd* user = getpwuid(getuid())) {
        home = user->pw_dir;
    }
    return home + "/.local/share" + kLogSubfolder;
}

int CreateFolder(const std::string& folder) {
    int error = 0;
    // The search starts at 1 to skip the root's slash: "/a/b" gives the part "/a" and then, with
    // slash at npos, the whole "/a/b".
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // The first part that cannot be made is the reason; the parts below it only follow.
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST && error == 0)
            error = errno;
        if (slash == std::string::npos)
            break;
    }
    return error;
}

int OpenForAppending(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
}

bool AppendText(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may take only part of the text; the loop goes on from the first byte not yet
        // written.
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool CloseAppended(int fd) {
    return ::close(fd) == 0;
}

unsigned long ProcessId() {
    return static_cast<unsigned long>(::getpid());
}

std::string FileNameOf(const std::string& path) {
    // Without a slash rfind() gives npos, and npos + 1 wraps to 0: the whole path is the name.
    return path.substr(path.rfind('/') + 1);
}

std::string SystemErrorText(int error) {
    char buffer[256] = {};
    // The return type of strerror_r picks the matching ErrorTextOf().
    return ErrorTextOf(strerror_r(error, buffer, sizeof buffer), buffer);
}

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

std::string ShownPath(const std::string& path) {
    return path;
}
