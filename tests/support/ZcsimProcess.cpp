/*
 * Runs the simulator as a child process and talks to it through two pipes. Start spawns it and a
 * reader thread that splits its output into lines under m_lock; the waiting calls scan those lines
 * and sleep on m_changed until a match, the end of the output or the deadline. Commands go down
 * the other pipe, and their answers are found among the same lines. Stop and Kill both wait for
 * the exit, then let Reap close the pipe, join the reader and remove the folder.
 */
#include "ZcsimProcess.h"

#include "BuildPaths.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

CZcsimProcess::Match StartsWith(const std::string& prefix) {
    return
        [prefix](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; };
}

} // namespace

CZcsimProcess::CZcsimProcess() = default;

CZcsimProcess::~CZcsimProcess() {
    if (IsRunning())
        Stop();
    Reap();
}

std::string CZcsimProcess::BinaryPath() {
    return ZcsimProgram();
}

bool CZcsimProcess::Start(const std::vector<std::string>& options, Duration timeout) {
    char folder[] = "/tmp/pxc-zcsim-XXXXXX";
    if (IsRunning() || !::mkdtemp(folder))
        return false;
    // A simulator that has quit by itself (told so on its control path) must not take the
    // test with it when the next command or "quit" is written to its closed input.
    ::signal(SIGPIPE, SIG_IGN);
    // Stored before the steps that can fail, so that Reap, at the latest from the destructor,
    // still removes the folder.
    m_folder = folder;
    m_linkPath = m_folder + "/zc0";
    int input[2];
    int output[2];
    // Close-on-exec keeps our ends of the pipes out of the child, which would otherwise hold its
    // own input open and never see it end. The copies dup2 makes for standard input and output do
    // not carry the flag.
    if (::pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::vector<std::string> args = {BinaryPath(), "--link", m_linkPath, "--exit-on-eof"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn is
    // done.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int result =
        ::posix_spawn(&m_pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    if (result != 0) {
        m_pid = -1;
        ::close(input[1]);
        ::close(output[0]);
        return false;
    }
    m_stdin = input[1];
    m_reader = std::thread(&CZcsimProcess::ReadOutput, this, output[0]);
    std::size_t index = 0;
    struct stat info {};
    // The "link " line is waited for from the very first line on, and does not move m_cursor. The
    // path itself is then checked with lstat, which looks at the link and not at its target.
    return WaitFrom(0, StartsWith("link "), timeout, &index, nullptr) &&
           ::lstat(m_linkPath.c_str(), &info) == 0;
}

void CZcsimProcess::ReadOutput(int fd) {
    std::string partial;
    char buffer[1024];
    for (;;) {
        // Read without the lock, so that waiting callers can go on scanning while the simulator is
        // silent.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        partial.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        std::lock_guard<std::mutex> guard(m_lock);
        // A read may end inside a line: after "ok pl" nothing is stored, and with "ug\n" the line
        // "ok plug" is. An unfinished last line is dropped when the output ends.
        while ((end = partial.find('\n')) != std::string::npos) {
            m_lines.push_back(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
        m_changed.notify_all();
    }
    ::close(fd);
    std::lock_guard<std::mutex> guard(m_lock);
    // Wakes the waiting callers for good: no further line can come, so they need not sit out their
    // timeout.
    m_outputEnded = true;
    m_changed.notify_all();
}

bool CZcsimProcess::WaitFrom(std::size_t from, const Match& match, Duration timeout,
                             std::size_t* index, std::string* found) {
    std::unique_lock<std::mutex> lock(m_lock);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (std::size_t i = from; i < m_lines.size(); ++i) {
            if (match(m_lines[i])) {
                *index = i;
                if (found)
                    *found = m_lines[i];
                return true;
            }
        }
        // Lines already tried are not tried again after a wakeup.
        from = std::max(from, m_lines.size());
        // Tested after the scan, so a line that came just before the deadline or the end of the
        // output is still found.
        if (m_outputEnded || std::chrono::steady_clock::now() >= deadline)
            return false;
        m_changed.wait_until(lock, deadline);
    }
}

bool CZcsimProcess::WaitForLine(const std::string& prefix, Duration timeout, std::string* found) {
    std::size_t from;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Only this function moves m_cursor, and only on a match. After a timeout the next call
        // looks at the same lines again.
        from = m_cursor;
    }
    std::size_t index = 0;
    if (!WaitFrom(from, StartsWith(prefix), timeout, &index, found))
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_cursor = index + 1;
    return true;
}

bool CZcsimProcess::Command(const std::string& line, Duration timeout) {
    if (m_stdin < 0)
        return false;
    std::size_t from;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Taken before the write: an answer that comes at once then lies at or after from, while
        // an older answer to the same command lies before it.
        from = m_lines.size();
    }
    const std::string text = line + "\n";
    if (::write(m_stdin, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return false;
    // The answer repeats only the first word, so a command "name 3" expects exactly "ok name". An
    // "error " line ends the wait as well, and the comparison with ok then makes the result false.
    const std::string ok = "ok " + line.substr(0, line.find(' '));
    std::size_t index = 0;
    std::string answer;
    const Match answered = [&ok](const std::string& text) {
        return text == ok || text.compare(0, 6, "error ") == 0;
    };
    return WaitFrom(from, answered, timeout, &index, &answer) && answer == ok;
}

std::vector<std::string> CZcsimProcess::Lines() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines;
}

bool CZcsimProcess::Stop(Duration timeout) {
    if (!IsRunning())
        return true;
    // One that has quit already (told so on its control path) has closed its input: the
    // write fails, and its exit is waited for all the same.
    const std::string quit = "quit\n";
    [[maybe_unused]] const ssize_t written = ::write(m_stdin, quit.data(), quit.size());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    bool clean = true;
    for (;;) {
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            clean = false;
            break;
        }
        // Serves as a pause of at most 10 ms between looks at the child; new output may cut it
        // short. The lock is released at the end of each round.
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait_for(lock, Duration(10));
    }
    if (!clean) {
        ::unlink(m_linkPath.c_str());
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    // Already waited for, so the number may be given to another process and must not be signalled
    // again.
    m_pid = -1;
    Reap();
    // True needs an exit in time and with status 0; a child that was killed or ended by a signal
    // gives false.
    return clean && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void CZcsimProcess::Kill() {
    if (!IsRunning())
        return;
    // The link goes first: once the killed simulator's terminal is freed, the system gives
    // its /dev/pts name to the next terminal made, maybe another test's, which a program
    // retrying the link would take.
    ::unlink(m_linkPath.c_str());
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    Reap();
}

// Harmless to call twice, since each part is marked as done. The join returns only when the output
// ends, so a started child must have exited before this is called.
void CZcsimProcess::Reap() {
    if (m_stdin >= 0)
        ::close(m_stdin);
    m_stdin = -1;
    if (m_reader.joinable())
        m_reader.join();
    if (!m_folder.empty()) {
        ::unlink(m_linkPath.c_str());
        ::unlink((m_linkPath + ".new").c_str());
        ::rmdir(m_folder.c_str());
        m_folder.clear();
    }
}
