/*
 * Lets two threads write 2000 entries each to one log while flushes fall due, then reads the file
 * back. Each entry carries its writer's letter and a running number, so a lost, doubled, torn or
 * reordered entry breaks the count or the sequence.
 */
#include "LogTestSupport.h"

#include <atomic>
#include <thread>

namespace {

// Both the user-interface thread and the link's worker write entries, and flushes fall due
// while the other thread is writing.
TEST_F(LogTest, TwoWritersLoseNothingAndKeepTheirOrder) {
    constexpr int kPerThread = 2000;
    std::atomic<long> ticks{0};
    {
        // The clock gains a second per 100 readings, so fifteen seconds pass after about 1500. The
        // counter is atomic because either thread may read the clock.
        CLogFile log(m_dir.string(), [&ticks] { return kStart + ticks++ / 100; });
        auto writer = [&log](char name) {
            for (int i = 0; i < kPerThread; ++i)
                log.WriteEntry("%c %d", name, i);
        };
        std::thread worker(writer, 'W');
        std::thread ui(writer, 'U');
        worker.join();
        ui.join();
        EXPECT_LT(log.m_pending.size(), static_cast<std::size_t>(2 * kPerThread))
            << "some flushes fell due while both wrote";
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());

    std::ifstream in(m_dir / "logstartup.txt");
    std::string line;
    int next[2] = {0, 0};
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        // In "-> : W 12" the letter is 5 characters past the match and the number 7.
        const std::size_t text = line.find("-> : ");
        ASSERT_NE(text, std::string::npos) << line;
        const char name = line[text + 5];
        int& expected = next[name == 'W' ? 0 : 1];
        EXPECT_EQ(line.substr(text + 7), std::to_string(expected)) << line;
        ++expected;
    }
    EXPECT_EQ(lines, 2 * kPerThread);
    EXPECT_EQ(next[0], kPerThread);
    EXPECT_EQ(next[1], kPerThread);
}

} // namespace
