// pxcctl info and pxcctl send --verify run as programs against zcsim, wall time against the
// bound: the wire time of every frame exchanged at 19 200 baud, 10 bits a byte (each frame as
// the codec escapes it, from zcsim's own record of requests and responses), plus zcsim's
// answer time (it answers as soon as a frame is in: nothing). The target is
// wall <= 1.2 x bound + 30 ms for starting the process; the ratio printed is wall / bound.
// A pseudo-terminal carries the bytes without the line's delay, so the wall time can lie below
// the wire time; a command that waited for polling periods would show them in full.
#include "FrameCodec.h"
#include "PxcctlRun.h"
#include "ZcsimProcess.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr double kBitsPerByte = 10.0;
constexpr double kBaud = 19200.0;
constexpr double kStartMs = 30.0;

// The bytes of the frame for a body as zcsim logs it ("request 00 FD 06 01").
int FrameBytes(const std::string& hex) {
    std::istringstream in(hex);
    std::vector<std::uint8_t> body;
    for (std::string cell; in >> cell;)
        body.push_back(static_cast<std::uint8_t>(std::stoul(cell, nullptr, 16)));
    FrameCodec codec;
    return codec.EncodeFrame(body.data(), static_cast<int>(body.size()));
}

// Wire bytes of the lines zcsim printed since `from`.
int WireBytes(const std::vector<std::string>& lines, std::size_t from) {
    int bytes = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        for (const char* prefix : {"request ", "response "}) {
            const std::string p = prefix;
            if (lines[i].compare(0, p.size(), p) == 0)
                bytes += FrameBytes(lines[i].substr(p.size()));
        }
    }
    return bytes;
}

std::string SetupFor(const std::string& folder) {
    // CLASS_A, 2 splitters, as zcsim's default installation, with background music on both
    // zones: the largest command this installation takes.
    std::vector<std::uint8_t> bytes;
    auto put16 = [&](int v) { bytes.insert(bytes.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    auto put32 = [&](int v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put16(68);
    for (int zone = 0; zone < 68; ++zone)
        put32(zone < 4 ? 1 : 0);
    put16(24);
    bytes.insert(bytes.end(), 24, 0);
    put16(24);
    const int slots[24] = {0, 2, 0, 10, 0, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
    for (int slot : slots)
        put32(slot);
    for (int group = 0; group < 9; ++group) {
        put16(5);
        bytes.insert(bytes.end(), {std::uint8_t(group < 4 ? group + 1 : 0), 0, 0, 0, 0});
    }
    const std::string path = folder + "/bench.pxc";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

void RunCommand(benchmark::State& state, const char* name, std::vector<std::string> args) {
    char folder[] = "/tmp/pxcctl-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no folder");
        return;
    }
    CZcsimProcess sim;
    if (!sim.Start({"--programmed"})) {
        state.SkipWithError("zcsim did not start");
        return;
    }
    for (std::string& arg : args) {
        if (arg == "SETUP")
            arg = SetupFor(folder);
    }
    args.insert(args.end(), {"--port", sim.LinkPath(), "-q"});
    const std::vector<std::string> env = {std::string("PXCCONFIG_LOG_DIR=") + folder};
    double worstMs = 0;
    double totalMs = 0;
    double totalBoundMs = 0;
    int samples = 0;
    for (auto _ : state) {
        const std::size_t from = sim.Lines().size();
        const PxcctlResult result = RunPxcctl(args, env);
        if (result.status != 0) {
            state.SkipWithError(result.err.c_str());
            break;
        }
        // zcsim's lines for this run are in once pxcctl has its answers.
        const double wireMs = 1000.0 * WireBytes(sim.Lines(), from) * kBitsPerByte / kBaud;
        const double wallMs =
            static_cast<double>(
                std::chrono::duration_cast<std::chrono::microseconds>(result.took).count()) /
            1000.0;
        worstMs = std::max(worstMs, wallMs);
        totalMs += wallMs;
        totalBoundMs += wireMs;
        ++samples;
    }
    sim.Stop();
    std::system((std::string("rm -rf '") + folder + "'").c_str());
    if (samples == 0)
        return;
    const double meanMs = totalMs / samples;
    const double boundMs = totalBoundMs / samples;
    const double targetMs = 1.2 * boundMs + kStartMs;
    state.counters["wall_ms"] = meanMs;
    state.counters["bound_ms"] = boundMs;
    state.counters["ratio"] = meanMs / boundMs;
    std::printf("pxcctl %s: wall %.1f ms mean, %.1f ms worst over %d; bound %.1f ms (wire; zcsim "
                "answers at once); ratio %.2f mean, %.2f worst; target wall <= 1.2 x bound + "
                "%.0f ms = %.1f ms%s\n",
                name, meanMs, worstMs, samples, boundMs, meanMs / boundMs, worstMs / boundMs,
                kStartMs, targetMs, worstMs <= targetMs ? "" : "  EXCEEDED");
}

void BM_PxcctlInfo(benchmark::State& state) {
    RunCommand(state, "info", {"info"});
}

void BM_PxcctlSendVerify(benchmark::State& state) {
    RunCommand(state, "send --verify", {"send", "SETUP", "--verify", "--no-backup"});
}

} // namespace

BENCHMARK(BM_PxcctlInfo)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PxcctlSendVerify)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
