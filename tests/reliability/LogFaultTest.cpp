// The keystroke log when its folder becomes unwritable or disappears while the program runs:
// writers never stop or fail, lines already flushed stay on disk, and queued lines reach
// the disk once the folder is usable again.

#include "BoxRecorder.h"
#include "ChildProcess.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "TempFolder.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::time_t kStart = 1'800'000'000;

std::vector<std::string> EntryTexts(const std::string& path) {
    std::vector<std::string> texts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t text = line.find("-> : ");
        if (text != std::string::npos)
            texts.push_back(line.substr(text + 5));
    }
    return texts;
}

std::vector<std::string> Numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> texts;
    for (int i = from; i < to; ++i)
        texts.push_back(prefix + std::to_string(i));
    return texts;
}

class LogFaults : public ::testing::Test {
protected:
    std::vector<std::string> Boxes() { return m_boxes.Texts(); }
    CLogFile::Clock Clock() {
        return [this] { return m_now.load(); };
    }
    // Writes the texts, the last one 15 s after the previous flush, so that it flushes all.
    static void WriteFlushing(CLogFile& log, std::atomic<std::time_t>& now,
                              const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i + 1 == texts.size())
                now += CLogFile::FLUSH_INTERVAL;
            log.WriteText(texts[i]);
        }
    }

    TempFolder m_folder;
    std::atomic<std::time_t> m_now{kStart};

private:
    CBoxRecorder m_boxes;
};

// An installer's account loses the right to write the log's folder and file: every flush
// that falls due says so, the lines wait in the queue, and nothing written before is lost.
TEST_F(LogFaults, FolderBecomesUnwritable) {
    const std::string folder = m_folder.PathOf("log");
    // The child, no longer root, makes the log's folder in here.
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0777), 0);
    const ChildResult child = RunInChild([&] {
        if (!DropRootPrivileges())
            return std::string("cannot give up root");
        std::string path;
        CBoxRecorder boxes;
        {
            CLogFile log(folder, Clock());
            if (!log.OpenKeystrokeLog(folder))
                return std::string("the keystroke log did not open");
            path = log.Path();
            WriteFlushing(log, m_now, Numbered("before ", 0, 5));
            if (EntryTexts(path) != Numbered("before ", 0, 5))
                return std::string("the first lines are not on disk");
            ::chmod(path.c_str(), 0444);
            ::chmod(folder.c_str(), 0555);
            WriteFlushing(log, m_now, Numbered("while ", 0, 5));
            WriteFlushing(log, m_now, Numbered("while ", 5, 10));
            // A failed flush leaves the last flush time alone, so every later write tries
            // again: the one that fell due, then each of the next five.
            if (boxes.Texts() !=
                std::vector<std::string>(6, "LogFile open error: Permission denied"))
                return "boxes: " + std::to_string(boxes.Texts().size());
            if (log.m_pending.size() != 10)
                return "queued: " + std::to_string(log.m_pending.size());
            if (EntryTexts(path) != Numbered("before ", 0, 5))
                return std::string("the file changed while it could not be written");
            ::chmod(folder.c_str(), 0755);
            ::chmod(path.c_str(), 0644);
            log.WriteText("after");
        }
        // The destructor wrote what was queued, in the order written.
        std::vector<std::string> expected = Numbered("before ", 0, 5);
        for (const auto& text : Numbered("while ", 0, 10))
            expected.push_back(text);
        expected.push_back("after");
        if (EntryTexts(path) != expected)
            return std::string("lines lost or out of order after the folder came back");
        return std::string();
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.failure, "");
}

// The folder is deleted while the program runs: the next flush makes it again and carries on.
TEST_F(LogFaults, FolderRemovedWhileRunning) {
    const std::string folder = m_folder.PathOf("log");
    CLogFile log(folder, Clock());
    ASSERT_TRUE(log.OpenKeystrokeLog(folder));
    WriteFlushing(log, m_now, Numbered("before ", 0, 3));
    ASSERT_EQ(EntryTexts(log.Path()), Numbered("before ", 0, 3));
    std::filesystem::remove_all(folder);
    WriteFlushing(log, m_now, Numbered("after ", 0, 3));
    EXPECT_EQ(EntryTexts(log.Path()), Numbered("after ", 0, 3));
    EXPECT_TRUE(Boxes().empty());
}

// Both threads keep writing while the folder is moved away and a file stands in its place,
// so that it cannot be made again; once the folder is back every line is on disk exactly
// once, in each writer's order.
TEST_F(LogFaults, FolderGoneWhileBothThreadsWrite) {
    constexpr int kPerThread = 600;
    const std::string folder = m_folder.PathOf("log");
    const std::string away = m_folder.PathOf("log.away");
    std::string path;
    std::atomic<int> written{0};
    {
        CLogFile log(folder, [this] { return m_now.load(); });
        ASSERT_TRUE(log.OpenKeystrokeLog(folder));
        path = log.Path();
        // Each writer waits at a quarter and at three quarters of its entries until the
        // folder has been swapped, so flushes fall due while it is gone however the threads
        // are scheduled.
        std::atomic<int> swaps{0};
        auto writer = [&](const char* name) {
            for (int i = 0; i < kPerThread; ++i) {
                if (i == kPerThread / 4 || i == kPerThread * 3 / 4) {
                    const int swapsWanted = i == kPerThread / 4 ? 1 : 2;
                    while (swaps.load() < swapsWanted)
                        std::this_thread::yield();
                }
                if (i % 50 == 49)
                    m_now += CLogFile::FLUSH_INTERVAL;
                log.WriteEntry("%s %d", name, i);
                ++written;
            }
        };
        std::thread worker(writer, "W");
        std::thread ui(writer, "U");
        auto reach = [&written](int count) {
            while (written.load() < count)
                std::this_thread::yield();
        };
        // The file and the folder trade places in one step each way, so no flush meets a
        // missing folder that it could make again.
        TempFolder::WriteFile(away, {'x'});
        reach(kPerThread / 2);
        EXPECT_EQ(::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, away.c_str(), RENAME_EXCHANGE),
                  0);
        swaps = 1;
        reach(kPerThread * 3 / 2);
        EXPECT_EQ(::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, away.c_str(), RENAME_EXCHANGE),
                  0);
        swaps = 2;
        worker.join();
        ui.join();
    }
    int next[2] = {0, 0};
    for (const std::string& text : EntryTexts(path)) {
        int& expected = next[text[0] == 'W' ? 0 : 1];
        ASSERT_EQ(text.substr(2), std::to_string(expected)) << text;
        ++expected;
    }
    EXPECT_EQ(next[0], kPerThread);
    EXPECT_EQ(next[1], kPerThread);
    // Flushes fell due while the folder was gone; each said why it could not write.
    EXPECT_FALSE(Boxes().empty());
    for (const std::string& box : Boxes())
        EXPECT_EQ(box, "LogFile open error: Not a directory");
}

// A log folder that cannot be made: the box gives the reason it could not be made, not that
// the file is missing. Run as an ordinary user, whom permissions stop.
TEST(LogFolderFaults, AFolderThatCannotBeMadeIsNamedForItsReason) {
    TempFolder folder;
    std::ofstream(folder.PathOf("plain")) << "a file where a folder should be";
    ASSERT_EQ(::mkdir(folder.PathOf("readonly").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    const struct {
        std::string logFolder;
        const char* reason;
    } cases[] = {
        {folder.PathOf("readonly/logs"), "Permission denied"},
        {folder.PathOf("readonly/logs/deeper"), "Permission denied"},
        {folder.PathOf("plain/logs"), "Not a directory"},
    };
    for (const auto& c : cases) {
        const ChildResult child = RunInChild([&c] {
            if (!DropRootPrivileges())
                return std::string("cannot give up root");
            CBoxRecorder boxes;
            const std::time_t now = kStart;
            CLogFile log(c.logFolder, [now] { return now; });
            log.WriteText("one");
            log.FlushPending();
            const std::string expected = std::string("LogFile open error: ") + c.reason;
            const std::vector<std::string> texts = boxes.Texts();
            if (texts.empty() || texts.back() != expected)
                return "not the box \"" + expected + "\" but \"" +
                       (texts.empty() ? std::string() : texts.back()) + "\"";
            return std::string();
        });
        EXPECT_TRUE(child.exited) << c.logFolder;
        EXPECT_EQ(child.failure, "") << c.logFolder;
    }
    ::chmod(folder.PathOf("readonly").c_str(), 0755);
}

} // namespace
