// The JSON reader over objects of many keys: time per key at N keys against time per key at
// 10 000 keys, measured in the same run. The target is n log n at worst: ratio <= 3 at
// 160 000 keys (a search per key would give 16, and did); the ratio printed is that quotient.
#include "Json.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

namespace {

constexpr int kBaselineKeys = 10000;

std::string ManyKeys(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return text + "}";
}

double SecondsToParse(const std::string& text) {
    const auto start = std::chrono::steady_clock::now();
    JsonValue value;
    JsonError error;
    benchmark::DoNotOptimize(ParseJson(text, &value, &error));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ParseKeys(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string text = ManyKeys(keys);
    const std::string baseline = ManyKeys(kBaselineKeys);
    double baselineSeconds = 1e9;
    for (int i = 0; i < 5; ++i)
        baselineSeconds = std::min(baselineSeconds, SecondsToParse(baseline));
    double best = 1e9;
    for (auto _ : state)
        best = std::min(best, SecondsToParse(text));
    state.counters["ratio"] = (best / keys) / (baselineSeconds / kBaselineKeys);
}

} // namespace

BENCHMARK(ParseKeys)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);
