// A flood: zcsim sends diagnostic messages as fast as the line takes them for 60 s. The
// window keeps handling input, a request right after it gets its answer in time, memory stays
// bounded, the output list holds the newest lines delivered and the log every one, in order.

#include "AppFixture.h"
#include "LatencyProbe.h"
#include "MainFrm.h"
#include "OutputList.h"
#include "resource.h"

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
    // Everything queued is taken each period and dispatched each idle pass, so the answer
    // does not wait behind the flood.
    Frame()->Command(ID_SYSTEMINFO_FIRMWARE)->trigger();
    ASSERT_TRUE(WaitUntil([this] {
        return OutputLines().contains(QStringLiteral("Zone Controller Firmware version: 02.05"));
    }));
    EXPECT_FALSE(OutputLines().contains(
        QStringLiteral("No answer from the Zone Controller to Firmware Versions within 3 s.")));
    // The line goes, and with it what the terminal still holds; the link has delivered what
    // it has delivered (the answer one of them), and all of it must be in the log.
    ASSERT_TRUE(m_sim.Command("unplug"));
    ASSERT_TRUE(WaitUntil([this] { return Frame()->ConnectionText() == kNotConnected; }));
    const long floods = delivered - 1;
    const auto floodLines = [this] {
        QStringList lines = OutputLines();
        lines.removeIf(
            [](const QString& line) { return !line.startsWith(QStringLiteral("flood ")); });
        return lines;
    };
    ASSERT_TRUE(WaitUntil([&] {
        const QStringList lines = floodLines();
        return !lines.isEmpty() && lines.last() == "flood " + QString::number(floods);
    }));

    std::printf("flood: %ld lines delivered in %d s, worst event latency %lld us over %ld "
                "probes, resident %ld kB after 5 s, peak %ld kB\n",
                floods, kFloodSeconds, static_cast<long long>(probe.WorstUs()), probe.Handled(),
                warmKb, peakKb);
    EXPECT_LT(probe.WorstMs(), kResponsiveMs);
    EXPECT_GT(probe.Handled(), kFloodSeconds * 1000 / 20 / 2);
    EXPECT_LT(peakKb - warmKb, kMemoryGrowthKb);
    // Far more than the four frames a second of one frame per period.
    EXPECT_GT(floods, kFloodSeconds * 4 * 10);

    // The list: the newest lines, in order, below the one note that older ones are gone.
    const QStringList lines = floodLines();
    const long kept = lines.size();
    EXPECT_LE(kept, COutputList::kMaxLines);
    if (floods > COutputList::kMaxLines) {
        EXPECT_GE(kept, COutputList::kMaxLines - 10);
        EXPECT_EQ(OutputLines().first(), COutputList::kOlderLinesNote);
        EXPECT_EQ(OutputLines().count(COutputList::kOlderLinesNote), 1);
    }
    for (long k = 0; k < kept; ++k)
        ASSERT_EQ(lines[static_cast<int>(k)].toStdString(),
                  "flood " + std::to_string(floods - kept + 1 + k));
    // The log: every one, once, in order.
    std::istringstream log(ReadLog());
    long next = 1;
    for (std::string entry; std::getline(log, entry);) {
        const std::size_t at = entry.find("-> : flood ");
        if (at == std::string::npos)
            continue;
        ASSERT_EQ(entry.substr(at + 5), "flood " + std::to_string(next));
        ++next;
    }
    EXPECT_EQ(next - 1, floods);
}

} // namespace
