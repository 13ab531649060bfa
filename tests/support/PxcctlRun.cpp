/*
 * Starts pxcctl, waits for it to end and gathers its exit status, output and running time. Both
 * output streams go to temporary files, not pipes, so the child cannot block on a full pipe while
 * the parent only waits. The files are read once the wait is over and then removed.
 */
#include "PxcctlRun.h"

#include "BuildPaths.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        env.emplace_back(*entry);
    for (const std::string& change : changes) {
        // The name keeps its equals sign, so a change to "LANG=" leaves "LANGUAGE=en" alone.
        // "LANG=C" is longer than that name and is added back; "LANG=" is not, so the variable
        // stays removed.
        const std::string name = change.substr(0, change.find('=') + 1);
        std::erase_if(env, [&name](const std::string& e) { return e.rfind(name, 0) == 0; });
        if (change.size() > name.size())
            env.push_back(change);
    }
    return env;
}

} // namespace

std::vector<std::string> PxcctlResult::ErrorLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    // A final newline adds no empty line: "a\nb\n" gives two entries.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

PxcctlResult RunPxcctl(const std::vector<std::string>& args,
                       const std::vector<std::string>& environment, const std::string& folder,
                       const std::function<void(int pid)>& started) {
    char outPath[] = "/tmp/pxcctl-out-XXXXXX";
    char errPath[] = "/tmp/pxcctl-err-XXXXXX";
    const int outFd = ::mkstemp(outPath);
    const int errFd = ::mkstemp(errPath);
    PxcctlResult result;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!folder.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> argv = {PxcctlProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv, which must stay unchanged until the spawn.
    std::vector<char*> argp;
    for (std::string& arg : argv)
        argp.push_back(arg.data());
    argp.push_back(nullptr);
    std::vector<std::string> env = Environment(environment);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) {
        // The child has not been reaped yet, so its process id cannot pass to another process
        // while the callback signals it.
        if (started)
            started(static_cast<int>(pid));
        int status = 0;
        // A signal can interrupt the wait; without the retry, status would still be 0 and read as
        // a successful exit.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status))
            result.status = WEXITSTATUS(status);
    }
    result.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(outFd);
    ::close(errFd);
    result.out = Slurp(outPath);
    result.err = Slurp(errPath);
    ::unlink(outPath);
    ::unlink(errPath);
    return result;
}
