// pxcctl send --verify through ser2net on the loopback (RFC 2217 and raw TCP) against the same
// send on zcsim's pseudo-terminal, zcsim answering at the line's speed as a controller does.
// The target is network / pty <= 1.2 in both modes; the ratios are printed, for ser2net as
// installed and with a buffer toward the network that holds a whole frame: its default one
// (64 bytes) splits the configuration answer (73 bytes) and holds the rest back for tens of
// milliseconds.
#include "BenchSetup.h"
#include "PxcctlRun.h"
#include "Ser2netProcess.h"
#include "ZcsimProcess.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr int kRounds = 10;

void BM_PxcctlSendThroughSer2net(benchmark::State& state) {
    if (!CSer2netProcess::Available()) {
        state.SkipWithError("ser2net is not installed");
        return;
    }
    char folder[] = "/tmp/pxcctl-net-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no folder");
        return;
    }
    CZcsimProcess sim;
    if (!sim.Start({"--programmed", "--line-speed"})) {
        state.SkipWithError("zcsim did not start");
        return;
    }
    const std::string setup = WriteBenchSetup(folder, "site.json");
    const std::vector<std::string> env = {std::string("PXCCONFIG_LOG_DIR=") + folder + "/logs",
                                          std::string("XDG_DATA_HOME=") + folder + "/data",
                                          "PXCCONFIG_PORT="};
    double ptyMs = 0;
    double telnetMs = 0;
    double rawMs = 0;
    double wholeFrameMs = 0;
    double wholeFrameRawMs = 0;
    int rounds = 0;
    const auto send = [&](const std::string& port, double* total) {
        const PxcctlResult result =
            RunPxcctl({"send", setup, "--verify", "-q", "--port", port}, env);
        if (result.status != 0) {
            state.SkipWithError(result.err.c_str());
            return false;
        }
        *total += static_cast<double>(result.took.count());
        return true;
    };
    for (auto _ : state) {
        // ser2net holds the device only while a client is connected, so one server at a time.
        CSer2netProcess telnet;
        CSer2netProcess raw;
        CSer2netProcess wholeFrames;
        CSer2netProcess wholeFramesRaw;
        if (!send(sim.LinkPath(), &ptyMs) ||
            !telnet.Start(sim.LinkPath(), CSer2netProcess::Mode::Rfc2217) ||
            !send(telnet.Address(), &telnetMs) ||
            !raw.Start(sim.LinkPath(), CSer2netProcess::Mode::Raw) ||
            !send(raw.Address(), &rawMs) ||
            !wholeFrames.Start(sim.LinkPath(), CSer2netProcess::Mode::Rfc2217, 0,
                               {"dev-to-net-bufsize: 256"}) ||
            !send(wholeFrames.Address(), &wholeFrameMs) ||
            !wholeFramesRaw.Start(sim.LinkPath(), CSer2netProcess::Mode::Raw, 0,
                                  {"dev-to-net-bufsize: 256"}) ||
            !send(wholeFramesRaw.Address(), &wholeFrameRawMs))
            return;
        ++rounds;
    }
    sim.Stop();
    std::system((std::string("rm -rf '") + folder + "'").c_str());
    if (rounds == 0)
        return;
    ptyMs /= rounds;
    telnetMs /= rounds;
    rawMs /= rounds;
    wholeFrameMs /= rounds;
    wholeFrameRawMs /= rounds;
    state.counters["pty_ms"] = ptyMs;
    state.counters["rfc2217_ratio"] = telnetMs / ptyMs;
    state.counters["raw_ratio"] = rawMs / ptyMs;
    state.counters["whole_frame_ratio"] = wholeFrameMs / ptyMs;
    state.counters["whole_frame_raw_ratio"] = wholeFrameRawMs / ptyMs;
    const auto verdict = [](double ratio) { return ratio <= 1.2 ? "" : " EXCEEDED"; };
    std::printf("pxcctl send --verify (mean over %d): pty %.1f ms; ser2net as installed: RFC 2217 "
                "%.1f ms (ratio %.2f%s), raw TCP %.1f ms (ratio %.2f%s); ser2net with "
                "dev-to-net-bufsize 256: RFC 2217 %.1f ms (ratio %.2f%s), raw TCP %.1f ms (ratio "
                "%.2f%s); target <= 1.2\n",
                rounds, ptyMs, telnetMs, telnetMs / ptyMs, verdict(telnetMs / ptyMs), rawMs,
                rawMs / ptyMs, verdict(rawMs / ptyMs), wholeFrameMs, wholeFrameMs / ptyMs,
                verdict(wholeFrameMs / ptyMs), wholeFrameRawMs, wholeFrameRawMs / ptyMs,
                verdict(wholeFrameRawMs / ptyMs));
}

} // namespace

BENCHMARK(BM_PxcctlSendThroughSer2net)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
