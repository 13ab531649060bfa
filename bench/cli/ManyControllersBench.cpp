// pxcctl send --verify to 8 controllers (8 zcsims answering at the line's speed, as real
// controllers do) in one run against the same send to each in turn, 8 runs one after another. The
// ports are given with --port, eight times: --all takes the same path once it has found its FTDI
// converters, which a bench machine has none of. The target is parallel <= 1.3 x one run; the
// ratios printed are parallel / one run and parallel / the eight in turn.
#include "BenchSetup.h"
#include "PxcctlRun.h"
#include "ZcsimProcess.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kControllers = 8;
constexpr int kRounds = 10;

double Ms(std::chrono::milliseconds took) {
    return static_cast<double>(took.count());
}

void BM_PxcctlSendToEight(benchmark::State& state) {
    char folder[] = "/tmp/pxcctl-many-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no folder");
        return;
    }
    std::vector<std::unique_ptr<CZcsimProcess>> sims;
    for (int i = 0; i < kControllers; ++i) {
        sims.push_back(std::make_unique<CZcsimProcess>());
        if (!sims.back()->Start({"--programmed", "--line-speed"})) {
            state.SkipWithError("zcsim did not start");
            return;
        }
    }
    const std::string setup = WriteBenchSetup(folder, "workshop.json");
    const std::vector<std::string> env = {std::string("PXCCONFIG_LOG_DIR=") + folder + "/logs",
                                          std::string("XDG_DATA_HOME=") + folder + "/data",
                                          "PXCCONFIG_PORT="};
    const std::vector<std::string> send = {"send", setup, "--verify", "-q"};
    double oneMs = 0;
    double inTurnMs = 0;
    double parallelMs = 0;
    double worstRatio = 0;
    int rounds = 0;
    for (auto _ : state) {
        double turn = 0;
        for (int i = 0; i < kControllers; ++i) {
            std::vector<std::string> args = send;
            args.insert(args.end(), {"--port", sims[i]->LinkPath()});
            const PxcctlResult result = RunPxcctl(args, env);
            if (result.status != 0) {
                state.SkipWithError(result.err.c_str());
                return;
            }
            turn += Ms(result.took);
        }
        std::vector<std::string> args = send;
        for (const auto& sim : sims)
            args.insert(args.end(), {"--port", sim->LinkPath()});
        const PxcctlResult all = RunPxcctl(args, env);
        if (all.status != 0) {
            state.SkipWithError(all.err.c_str());
            return;
        }
        const double one = turn / kControllers;
        oneMs += one;
        inTurnMs += turn;
        parallelMs += Ms(all.took);
        worstRatio = std::max(worstRatio, Ms(all.took) / one);
        ++rounds;
    }
    for (auto& sim : sims)
        sim->Stop();
    std::system((std::string("rm -rf '") + folder + "'").c_str());
    if (rounds == 0)
        return;
    oneMs /= rounds;
    inTurnMs /= rounds;
    parallelMs /= rounds;
    const double ratio = parallelMs / oneMs;
    state.counters["one_ms"] = oneMs;
    state.counters["in_turn_ms"] = inTurnMs;
    state.counters["parallel_ms"] = parallelMs;
    state.counters["ratio"] = ratio;
    std::printf("pxcctl send --verify to %d controllers: one run %.1f ms, %d in turn %.1f ms, all "
                "at once %.1f ms (mean over %d); ratio parallel / one run %.2f mean, %.2f worst "
                "(parallel / in turn %.2f); target <= 1.3%s\n",
                kControllers, oneMs, kControllers, inTurnMs, parallelMs, rounds, ratio, worstRatio,
                parallelMs / inTurnMs, ratio <= 1.3 ? "" : "  EXCEEDED");
}

} // namespace

BENCHMARK(BM_PxcctlSendToEight)->Iterations(kRounds)->Unit(benchmark::kMillisecond)->UseRealTime();
