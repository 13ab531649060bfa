// CPU the link costs while it polls every 250 ms with nothing to do: no device at all, and
// an open device that never sends. Each run lasts 10 s of wall time; the bound is 0.1 % of
// one core.
#include "ControllerLink.h"
#include "PortDiscovery.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr unsigned kPeriodMs = 250;
constexpr double kBoundPercent = 0.1;
constexpr auto kRun = std::chrono::seconds(10);

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a link for kRun and reports the share of one core it used.
void MeasureIdle(benchmark::State& state, const char* what) {
    for (auto _ : state) {
        CControllerLink link;
        const double cpuBefore = CpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        link.Start(kPeriodMs);
        // Measuring, not synchronising: the link is left alone for the whole run.
        std::this_thread::sleep_for(kRun);
        link.RequestStop();
        link.WaitStopped();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double percent = 100.0 * (CpuSeconds() - cpuBefore) / wall;
        state.counters["cpu_percent"] = percent;
        state.counters["bound_percent"] = kBoundPercent;
        std::printf("%s: %.4f %% of one core measured, bound %.1f %%%s\n", what, percent,
                    kBoundPercent, percent < kBoundPercent ? "" : "  EXCEEDED");
    }
}

void BM_IdleNoDeviceNamedPort(benchmark::State& state) {
    ::setenv(kPortVariable, "/nonexistent/zc0", 1);
    MeasureIdle(state, "no device (PXCCONFIG_PORT names a missing port)");
    ::unsetenv(kPortVariable);
}

void BM_IdleNoDeviceSearchingSysfs(benchmark::State& state) {
    ::unsetenv(kPortVariable);
    if (!FindFtdiPorts().empty()) {
        state.SkipWithError("an FTDI port is attached; this run needs none");
        return;
    }
    MeasureIdle(state, "no device (searching /sys/class/tty)");
}

void BM_IdleSilentDevice(benchmark::State& state) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ::setenv(kPortVariable, ::ptsname(master), 1);
    MeasureIdle(state, "silent device (open pseudo-terminal, no bytes)");
    ::unsetenv(kPortVariable);
    ::close(master);
}

} // namespace

BENCHMARK(BM_IdleNoDeviceNamedPort)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleNoDeviceSearchingSysfs)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleSilentDevice)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
