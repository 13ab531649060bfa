// A flood: zcsim sends diagnostic messages as fast as the line takes them for 60 s. The
// window keeps handling input, memory stays bounded, and the output list and the log hold
// every line the link delivered, in order.

#include "AppFixture.h"
#include "LatencyProbe.h"
#include "MainFrm.h"

#include <QElapsedTimer>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr int kFloodSeconds = 60;
// A posted event waits at most this long; the measured worst case is printed.
constexpr qint64 kResponsiveMs = 200;
// Growth of the resident set over the flood, after the first seconds have warmed it up.
constexpr long kMemoryGrowthKb = 32 * 1024;

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

class Flood : public AppFixture {};

TEST_F(Flood, SixtySecondsOfDiagnosticsAtLineSpeed) {
    const long& delivered = m_delivered;
    LatencyProbe probe(20);
    ASSERT_TRUE(m_sim.Command("flood " + std::to_string(kFloodSeconds)));
    QElapsedTimer elapsed;
    elapsed.start();
    long warmKb = 0;
    long peakKb = 0;
    WaitUntil(
        [&] {
            if (warmKb == 0 && elapsed.elapsed() > 5000)
                warmKb = ResidentKb();
            peakKb = std::max(peakKb, ResidentKb());
            return elapsed.elapsed() >= kFloodSeconds * 1000;
        },
        (kFloodSeconds + 10) * 1000);
    // The line goes, and with it what the terminal still holds; the link has delivered what
    // it has delivered, and all of that must be in the list.
    ASSERT_TRUE(m_sim.Command("unplug"));
    ASSERT_TRUE(WaitUntil([this] { return Frame()->ConnectionText() == kNotConnected; }));
    // The unplugging adds the port pane's own line about the lost port after them.
    const auto floodLines = [this] {
        QStringList lines = OutputLines();
        lines.removeIf(
            [](const QString& line) { return !line.startsWith(QStringLiteral("flood ")); });
        return lines;
    };
    ASSERT_TRUE(WaitUntil([&] { return floodLines().size() >= delivered; }));

    std::printf("flood: %ld lines delivered in %d s, worst event latency %lld us over %ld "
                "probes, resident %ld kB after 5 s, peak %ld kB\n",
                delivered, kFloodSeconds, static_cast<long long>(probe.WorstUs()), probe.Handled(),
                warmKb, peakKb);
    EXPECT_LT(probe.WorstMs(), kResponsiveMs);
    EXPECT_GT(probe.Handled(), kFloodSeconds * 1000 / 20 / 2);
    EXPECT_LT(peakKb - warmKb, kMemoryGrowthKb);
    // One frame per 250 ms period is what the link delivers; most of them must have come.
    EXPECT_GT(delivered, kFloodSeconds * 4 * 3 / 4);

    const QStringList lines = floodLines();
    ASSERT_EQ(lines.size(), delivered);
    const std::string log = ReadLog();
    for (long k = 0; k < delivered; ++k) {
        const std::string expected = "flood " + std::to_string(k + 1);
        ASSERT_EQ(lines[static_cast<int>(k)].toStdString(), expected);
        ASSERT_EQ(LogEntries(log, expected), 1) << expected;
    }
}

} // namespace
