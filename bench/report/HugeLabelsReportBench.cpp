// pxcconfig --export-report of setups whose labels fill the largest file the reader takes, run
// as a program: its wall time against 5 s and its peak resident memory against 200 MB. The
// ratios printed are time / 5 s and peak / 200 MB; above 1 a label's size turns into pages.
#include "SetupFile.h"
#include "pxcconfigDoc.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr double kTargetSeconds = 5.0;
constexpr double kTargetMb = 200.0;

struct Run {
    double seconds = -1;
    double peakMb = -1;
};

Run ExportReport(const std::string& pdf, const std::string& setup) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = PXC_PXCCONFIG_PATH;
    std::string option = "--export-report";
    std::string pdfPath = pdf;
    std::string setupPath = setup;
    char* argv[] = {program.data(), option.data(), pdfPath.data(), setupPath.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const bool started = ::posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return {};
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {took.count(), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// `labels` labels sharing the largest file the reader takes.
void ReportOfHugeLabels(benchmark::State& state, int labels) {
    const std::string path = "/tmp/pxcconfig-report-labels-" + std::to_string(labels) + ".pxc";
    const std::string pdf = path + ".pdf";
    // Made in a child of its own: the peak of this program is counted with the spawned one's
    // (exec keeps the higher of the two), so this program never holds the setup.
    const pid_t maker = ::fork();
    if (maker == 0) {
        CPxcconfigDoc setup;
        const std::size_t each = (kMostSetupFileBytes - 4096) / static_cast<std::size_t>(labels);
        for (int g = 0; g < labels; ++g)
            setup.SetGroupLabel(std::string(each, static_cast<char>('A' + g)), g);
        ::_exit(setup.OnSaveDocument(path) ? 0 : 1);
    }
    int made = 0;
    ::waitpid(maker, &made, 0);
    if (!WIFEXITED(made) || WEXITSTATUS(made) != 0) {
        state.SkipWithError("the setup could not be written");
        return;
    }
    Run worst;
    for (auto _ : state) {
        const Run run = ExportReport(pdf, path);
        if (run.seconds < 0) {
            state.SkipWithError("pxcconfig --export-report failed");
            break;
        }
        worst.seconds = std::max(worst.seconds, run.seconds);
        worst.peakMb = std::max(worst.peakMb, run.peakMb);
    }
    std::remove(path.c_str());
    std::remove(pdf.c_str());
    state.counters["seconds"] = worst.seconds;
    state.counters["peak_MB"] = worst.peakMb;
    state.counters["time_ratio"] = worst.seconds / kTargetSeconds;
    state.counters["memory_ratio"] = worst.peakMb / kTargetMb;
}

} // namespace

BENCHMARK_CAPTURE(ReportOfHugeLabels, OneLabel, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReportOfHugeLabels, NineLabels, 9)->Iterations(1)->Unit(benchmark::kMillisecond);
