#include "SetupFile.h"

#include "PlatformFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(std::string& reason, int error) {
    reason = SystemErrorText(error);
    return false;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A symbolic link is saved through, as writing the file in place would do, also when what it
// names does not exist yet (the link then stays and the file appears where it points).
std::string ResolvedTarget(const std::string& path) {
    constexpr int kMostLinks = 40; // as the kernel allows in one path
    std::string target = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size())
            return target;
        link.resize(static_cast<std::size_t>(length));
        target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
    }
    return target;
}

// What a newly created file gets.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The mode the target has, or what a newly created file would get.
mode_t TargetMode(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0)
        return info.st_mode & 07777;
    return NewFileMode();
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool CSetupFile::Read(const std::string& path, std::vector<std::uint8_t>& bytes,
                      std::string& reason) {
    // Without O_NONBLOCK a FIFO under the name would block the open until some writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Fail(reason, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return Fail(reason, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        if (S_ISDIR(info.st_mode))
            return Fail(reason, EISDIR);
        reason = NotRegularReason();
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMostSetupFileBytes) {
        ::close(fd);
        reason = TooLargeReason();
        return false;
    }
    std::vector<std::uint8_t> contents;
    contents.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return Fail(reason, error);
        }
        contents.insert(contents.end(), chunk, chunk + got);
        // A file that grows while it is read is held to the same bound.
        if (contents.size() > kMostSetupFileBytes) {
            ::close(fd);
            reason = TooLargeReason();
            return false;
        }
    }
    ::close(fd);
    bytes = std::move(contents);
    return true;
}

namespace {

// Writes the bytes to a new temporary file of that mode beside target and flushes them to
// disk; its name in temp. False with errno's value in error (and no temporary file left).
bool WriteTemporary(const std::string& target, const std::vector<std::uint8_t>& bytes, mode_t mode,
                    std::string& temp, int& error) {
    const std::string folder = FolderOf(target);
    const std::string name = target.substr(target.rfind('/') + 1);
    temp = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    error = 0;
    if (::fchmod(fd, mode) != 0 || !WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(temp.c_str());
    return error == 0;
}

// The rename itself reaches the disk with the folder.
void SyncFolderOf(const std::string& target) {
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// An existing target this user may not write is not replaced, though the folder would allow
// the rename (root may write anything, as it may in place).
bool IsReadOnly(const std::string& target) {
    return ::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0 &&
           errno == EACCES;
}

// Moves temp to target unless target exists: EEXIST then. Where the file system has no
// such rename, a hard link does the same.
int MoveIfFree(const std::string& temp, const std::string& target) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(temp.c_str(), target.c_str()) != 0)
        return errno;
    ::unlink(temp.c_str());
    return 0;
}

// A target that is there must be a regular file: a device, a FIFO or a folder under the name
// is never replaced by one (root could rename over /dev/full).
bool IsRegularOrMissing(const struct stat& info, bool exists, std::string& reason) {
    if (!exists || S_ISREG(info.st_mode))
        return true;
    if (S_ISDIR(info.st_mode))
        return Fail(reason, EISDIR);
    reason = NotRegularReason();
    return false;
}

} // namespace

bool CSetupFile::CanReplace(const std::string& path, std::string& reason) {
    const std::string target = ResolvedTarget(path);
    struct stat info {};
    if (!IsRegularOrMissing(info, ::stat(target.c_str(), &info) == 0, reason))
        return false;
    if (!IsReadOnly(target))
        return true;
    reason = NotWritableReason();
    return false;
}

bool CSetupFile::Replace(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& reason) {
    if (!CanReplace(path, reason))
        return false;
    const std::string target = ResolvedTarget(path);
    std::string temp;
    int error = 0;
    if (!WriteTemporary(target, bytes, TargetMode(target), temp, error))
        return Fail(reason, error);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        return Fail(reason, error);
    }
    SyncFolderOf(target);
    return true;
}

bool CSetupFile::ReplaceOwn(const std::string& path, const std::vector<std::uint8_t>& bytes,
                            std::string& reason) {
    struct stat info {};
    const bool exists = ::lstat(path.c_str(), &info) == 0;
    const bool link = exists && S_ISLNK(info.st_mode);
    if (!link && !IsRegularOrMissing(info, exists, reason))
        return false;
    std::string temp;
    int error = 0;
    const mode_t mode = exists && !link ? info.st_mode & 07777 : NewFileMode();
    if (!WriteTemporary(path, bytes, mode, temp, error))
        return Fail(reason, error);
    // The rename replaces the name itself, a link there included.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        return Fail(reason, error);
    }
    SyncFolderOf(path);
    return true;
}

CSetupFile::NewFile CSetupFile::WriteNew(const std::string& path,
                                         const std::vector<std::uint8_t>& bytes,
                                         std::string& reason) {
    // Anything under the name, a link too, is never written through nor replaced.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        Fail(reason, EEXIST);
        return NewFile::NameTaken;
    }
    std::string temp;
    int error = 0;
    if (!WriteTemporary(path, bytes, NewFileMode(), temp, error)) {
        Fail(reason, error);
        return NewFile::Failed;
    }
    error = MoveIfFree(temp, path);
    if (error != 0) {
        ::unlink(temp.c_str());
        Fail(reason, error);
        return error == EEXIST ? NewFile::NameTaken : NewFile::Failed;
    }
    SyncFolderOf(path);
    return NewFile::Written;
}
