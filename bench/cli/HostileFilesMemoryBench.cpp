// pxcctl show of huge and hostile setup files, run as a program: its peak resident memory
// against the target of 64 MB, whatever the file's size (each is refused). The ratio printed
// is peak / 64 MB; above 1 the reader lets a file's size turn into memory.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr double kTargetMb = 64.0;

std::string EmptyLabels(std::size_t labels) {
    std::string bytes = std::string("\x44\x00", 2) + std::string(4 * 68, '\0') + "\xFF\xFF";
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((labels >> (8 * i)) & 0xFF);
    return bytes + std::string(labels, '\0');
}

std::string ZerosArray(std::size_t bytes) {
    std::string text = "[";
    text.reserve(bytes + 2);
    while (text.size() + 2 < bytes)
        text += "0,";
    return text + "0]";
}

// The peak resident memory in MB of pxcctl show path.
double PeakOfShow(const std::string& path) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = PXC_PXCCTL_PATH;
    std::string show = "show";
    std::string file = path;
    char* argv[] = {program.data(), show.data(), file.data(), nullptr};
    pid_t child = -1;
    const bool started = ::posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return -1;
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The file is made here, not held by the benchmark's arguments.
void ShowHostileFile(benchmark::State& state, const char* name, bool json, std::size_t size) {
    const std::string path = std::string("/tmp/pxcctl-hostile-") + name;
    // Made in a child of its own: the peak of this program is counted with the spawned one's
    // (exec keeps the higher of the two), so this program never holds the file.
    const pid_t maker = ::fork();
    if (maker == 0) {
        const std::string bytes = json ? ZerosArray(size) : EmptyLabels(size);
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ::_exit(0);
    }
    ::waitpid(maker, nullptr, 0);
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak, PeakOfShow(path));
    std::remove(path.c_str());
    state.counters["peak_MB"] = peak;
    state.counters["ratio"] = peak / kTargetMb;
}

} // namespace

BENCHMARK_CAPTURE(ShowHostileFile, EmptyLabels50MB, "labels-50MB.pxc", false, 50'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowHostileFile, EmptyLabels15MB, "labels-15MB.pxc", false, 15'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowHostileFile, JsonArray200MB, "array-200MB.json", true, 200'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowHostileFile, JsonArray15MB, "array-15MB.json", true, 15'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
