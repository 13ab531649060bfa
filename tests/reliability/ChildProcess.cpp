/*
 * Runs a function in a forked child and brings its failure text and exit state back to the parent.
 * The text travels through a pipe, which the parent drains before it collects the child's status.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
}

} // namespace

ChildResult RunInChild(const std::function<std::string()>& body) {
    ChildResult result;
    int pipe[2];
    if (::pipe(pipe) != 0) {
        result.failure = "no pipe";
        return result;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        result.failure = "no fork";
        return result;
    }
    if (pid == 0) {
        ::close(pipe[0]);
        const std::string failure = body();
        WriteAll(pipe[1], failure);
        ::close(pipe[1]);
        ::_exit(failure.empty() ? 0 : 1);
    }
    ::close(pipe[1]);
    // Reading to the end comes before waitpid, because a child with more text than the pipe holds
    // would block in write and never exit. The end arrives only because the parent has closed its
    // own write end.
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.failure.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (!result.exited && result.failure.empty())
        result.failure = "ended by signal " + std::to_string(result.signal);
    return result;
}

bool DropRootPrivileges() {
    // Without root there is nothing to drop, which counts as success. Otherwise the groups change
    // before the user, since the new user may no longer change them. The saved IDs change too, so
    // the process cannot go back.
    if (::geteuid() != 0)
        return true;
    const gid_t group = kNobody;
    return ::setgroups(1, &group) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0 && ::geteuid() == kNobody;
}
