// Time from a request leaving the program to zcsim's response sitting in the receive
// queue, with the link polling every 250 ms. zcsim answers at once, so the response is
// written no earlier than the request; the bound is the wire time of both frames at
// 19 200 baud 8N1 (10 bits a byte) plus one polling period.
#include "ControllerLink.h"
#include "LinkEventRecorder.h"
#include "PortDiscovery.h"
#include "ZcsimProcess.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Event = CLinkEventRecorder::Event;

constexpr unsigned kPeriodMs = 250;
// Firmware versions query: 11 bytes on the wire; its answer for two splitters: 20 bytes.
constexpr int kWireBytes = 11 + 20;
constexpr double kBitsPerByte = 10.0;
constexpr double kBaud = 19200.0;

long NowMicros() {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
            .count());
}

void BM_ResponseToQueueLatency(benchmark::State& state) {
    CZcsimProcess sim;
    if (!sim.Start()) {
        state.SkipWithError("zcsim did not start");
        return;
    }
    ::setenv(kPortVariable, sim.LinkPath().c_str(), 1);
    CLinkEventRecorder events;
    events.SetStamp(NowMicros);
    {
        CControllerLink link(&events);
        events.SetDetectHook([&link](int flag) { link.SetDetected(flag); });
        link.Start(kPeriodMs);
        if (!events.WaitFor(Event::Connected, 1)) {
            state.SkipWithError("the link did not connect");
            return;
        }
        const std::uint8_t query[4] = {0x00, 0xFD, 0x06, 0x01};
        const double boundMs = 1000.0 * kWireBytes * kBitsPerByte / kBaud + kPeriodMs;
        double worstMs = 0;
        double totalMs = 0;
        int samples = 0;
        for (auto _ : state) {
            // Spread the sends over the polling phase; a delay of our own, not a wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(37 * samples % kPeriodMs));
            const long sent = NowMicros();
            link.SendCommand(query, 4);
            if (!events.WaitFor(Event::MessageQueued, samples + 1)) {
                state.SkipWithError("no response queued");
                break;
            }
            const double ms = (events.Entries().back().stamp - sent) / 1000.0;
            link.PopMessage();
            worstMs = std::max(worstMs, ms);
            totalMs += ms;
            ++samples;
        }
        link.RequestStop();
        link.WaitStopped();
        if (samples > 0) {
            state.counters["worst_ms"] = worstMs;
            state.counters["mean_ms"] = totalMs / samples;
            state.counters["bound_ms"] = boundMs;
            std::printf("response to queue: worst %.1f ms, mean %.1f ms over %d; bound %.1f ms "
                        "(wire %.1f + period %u)%s\n",
                        worstMs, totalMs / samples, samples, boundMs, boundMs - kPeriodMs,
                        kPeriodMs, worstMs <= boundMs ? "" : "  EXCEEDED");
        }
    }
    ::unsetenv(kPortVariable);
    sim.Stop();
}

} // namespace

BENCHMARK(BM_ResponseToQueueLatency)->Iterations(24)->Unit(benchmark::kMillisecond)->UseRealTime();
