// Decoding speed of the frame codec against the wire: 19 200 baud 8N1 carries 1 920 bytes/s.
// The counter wire_ratio, and the last line printed, say how many times faster than the wire
// the decoder runs.

#include "FrameCodec.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr double kWireBytesPerSecond = 19200.0 / 10.0;
// At 1920 bytes/s this asks for 96 000 000 bytes/s. The figure is only printed beside the result;
// a slower decoder does not change the exit status.
constexpr double kRequiredRatio = 50000.0;
// Set at the end of DecodeValidFrames and read by main. It stays 0 when a filter leaves that
// benchmark out, and main then prints no line.
double g_wireRatio = 0;

// The fixed seed gives the same stream on every run of a build. Whole frames are appended until
// the size is reached, so the stream may overshoot minimumSize but never ends inside a frame.
std::vector<std::uint8_t> ValidStream(std::size_t minimumSize) {
    std::mt19937 random(1920);
    std::uniform_int_distribution<int> length(MIN_BODY_LENGTH, 133);
    std::uniform_int_distribution<int> value(0, 255);
    FrameCodec encoder;
    std::vector<std::uint8_t> stream;
    std::uint8_t body[MAX_TX_BODY_LENGTH];
    while (stream.size() < minimumSize) {
        const int n = length(random);
        body[0] = BODY_HEADER_0;
        body[1] = BODY_HEADER_1;
        for (int i = 2; i < n; ++i)
            body[i] = static_cast<std::uint8_t>(value(random));
        // The encoded frame lies in the encoder's own buffer, so it is copied out before the next
        // EncodeFrame.
        const int count = encoder.EncodeFrame(body, n);
        stream.insert(stream.end(), encoder.m_txBuffer, encoder.m_txBuffer + count);
    }
    return stream;
}

void DecodeValidFrames(benchmark::State& state) {
    const std::vector<std::uint8_t> stream = ValidStream(1 << 20);
    // One decoder serves all passes; the stream ends on a whole frame, so each pass starts at a
    // frame boundary.
    FrameCodec codec;
    std::uint8_t taken[FRAME_BUFFER_SIZE];
    std::int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (std::uint8_t b : stream) {
            if (codec.DecodeRawByte(b) && codec.m_frameValid) {
                // What the link's queueing step does with a good frame, minus the allocation.
                std::memcpy(taken, codec.m_rxBuffer, codec.m_bodyCount);
                // Keeps the compiler from dropping a copy that nothing reads.
                benchmark::DoNotOptimize(taken);
                ++frames;
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double bytes =
        static_cast<double>(stream.size()) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    // For example, 1 048 576 bytes decoded in 5 ms make 209 715 200 bytes/s, about 109 227 times
    // the wire.
    g_wireRatio = bytes / seconds / kWireBytesPerSecond;
    state.counters["wire_ratio"] = g_wireRatio;
}

BENCHMARK(DecodeValidFrames)->Unit(benchmark::kMillisecond);

void EncodeConfigurationCommand(benchmark::State& state) {
    std::uint8_t body[133] = {BODY_HEADER_0, BODY_HEADER_1, 5, 5};
    for (int i = 4; i < 133; ++i)
        body[i] = static_cast<std::uint8_t>(i * 37);
    FrameCodec codec;
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.EncodeFrame(body, 133));
    // Throughput counts the 133 body bytes, not the longer frame made from them.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 133);
}

BENCHMARK(EncodeConfigurationCommand);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows, so anything left is a mistake and ends the run
    // before measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_wireRatio > 0)
        std::printf("Frame decoding: %.0f times the wire rate of 1920 bytes/s (required %.0f)\n",
                    g_wireRatio, kRequiredRatio);
    return 0;
}
