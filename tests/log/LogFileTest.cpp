/*
 * Checks the log's path from a queued line to a file, using a scratch folder and a clock that the
 * tests set by hand. Entries are stamped and queued when written, and a write flushes the queue
 * once fifteen seconds have passed since the last flush. Until OpenKeystrokeLog switches the path
 * they go to a startup file, afterwards to a file named after the minute. The later tests cover
 * failing targets, what stays queued after an error, and how the environment chooses the folder.
 */
#include "LogTestSupport.h"
#include "StringTable.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kStartupFile = "logstartup.txt";
const std::string kLogFile = "05Mar07_14_03.txt";
// The log keeps its file name with the leading slash, and the header shows it that way.
const std::string kHeader = "This keystroke log was opened as:/05Mar07_14_03.txt\n";

// Builds the expected form of one entry. The newline is added even if the text already ends in
// one, as the log does.
std::string Entry(const std::string& stamp, const std::string& text) {
    return stamp + "-> : " + text + "\n";
}

TEST_F(LogTest, FlushFallsDueAtExactlyFifteenSeconds) {
    CLogFile log(m_dir.string(), Clock());
    EXPECT_FALSE(log.IsFlushDue(kStart + 14));
    EXPECT_TRUE(log.IsFlushDue(kStart + 15));

    // One second short of the interval the entry just waits in the queue. The entry at 15 seconds
    // is queued first and then triggers the flush, so both reach the file, each with the stamp of
    // its own writing.
    m_now = kStart + 14;
    log.WriteEntry("OnSendConfig");
    EXPECT_FALSE(fs::exists(m_dir / kStartupFile));
    EXPECT_EQ(log.m_pending.size(), 1u);

    m_now = kStart + 15;
    log.WriteEntry("OnGetConfig");
    EXPECT_TRUE(log.m_pending.empty());
    EXPECT_EQ(ReadFile(m_dir / kStartupFile),
              Entry("05Mar07 14:03:23", "OnSendConfig") + Entry("05Mar07 14:03:24", "OnGetConfig"));
    EXPECT_EQ(log.m_lastFlush, kStart + 15);

    // 29 seconds after the start but 14 after the last flush, so the entry has to wait.
    m_now = kStart + 29;
    log.WriteEntry("OnClearAll");
    EXPECT_EQ(log.m_pending.size(), 1u) << "the interval counts from the last flush";
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(LogTest, KeystrokeLogIsNamedAfterTheMinuteAndHeaded) {
    CLogFile log(m_dir.string(), Clock());
    EXPECT_NE(log.OpenKeystrokeLog(m_dir.string()), 0);
    EXPECT_EQ(log.m_fileName, "/" + kLogFile);
    EXPECT_EQ(log.Path(), m_dir.string() + "/" + kLogFile);
    log.WriteEntry("OnSendConfig");
    log.FlushPending();
    EXPECT_EQ(ReadFile(m_dir / kLogFile), kHeader + Entry("05Mar07 14:03:09", "OnSendConfig"));
    EXPECT_FALSE(fs::exists(m_dir / kStartupFile)) << "nothing was queued before the switch";
}

// The name holds hour and minute but no seconds, so 14:03:09 and 14:03:49 give the same file. The
// second run appends its own header and must not truncate the first run's text. Each block ends
// with the destructor, which writes the queue.
TEST_F(LogTest, TwoStartsInOneMinuteShareOneFile) {
    {
        CLogFile first(m_dir.string(), Clock());
        first.OpenKeystrokeLog(m_dir.string());
        first.WriteEntry("first run");
    }
    m_now = kStart + 40;
    {
        CLogFile second(m_dir.string(), Clock());
        second.OpenKeystrokeLog(m_dir.string());
        second.WriteEntry("second run");
    }
    EXPECT_EQ(ReadFile(m_dir / kLogFile), kHeader + Entry("05Mar07 14:03:09", "first run") +
                                              kHeader + Entry("05Mar07 14:03:49", "second run"));
}

// OpenKeystrokeLog flushes the queue to the old target before it changes the path, so the entry
// lands in the startup file and the new log holds the header alone.
TEST_F(LogTest, EarlyEntriesGoToTheStartupTarget) {
    CLogFile log(m_dir.string(), Clock());
    log.WriteEntry("Opened %s, version %d.%d.x.x", "setup.pxc", 2, 1);
    log.OpenKeystrokeLog(m_dir.string());
    EXPECT_EQ(ReadFile(m_dir / kStartupFile),
              Entry("05Mar07 14:03:09", "Opened setup.pxc, version 2.1.x.x"));
    EXPECT_EQ(ReadFile(m_dir / kLogFile), kHeader);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(LogTest, EarlyEntriesFollowTheHeaderWhenTheStartupTargetFails) {
    // A regular file in the middle of the path makes the flush fail with ENOTDIR, and this works
    // for root too, which ignores permissions.
    const fs::path blocker = m_dir / "blocker";
    std::ofstream(blocker) << "a file, not a folder";
    CLogFile log((blocker / "sub").string(), Clock());
    log.WriteEntry("early");
    EXPECT_NE(log.OpenKeystrokeLog(m_dir.string()), 0);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              std::string("LogFile open error: ") + std::strerror(ENOTDIR));
    EXPECT_EQ(m_boxes.Boxes()[0].icon, BoxIcon::None);
    EXPECT_EQ(m_boxes.Boxes()[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(log.m_pending.size(), 1u);

    // The failed flush left the entry queued. At 20 seconds the next write makes a flush due, and
    // the older entry goes out first, after the header, with its original stamp.
    m_now = kStart + 20;
    log.WriteEntry("later");
    EXPECT_EQ(ReadFile(m_dir / kLogFile),
              kHeader + Entry("05Mar07 14:03:09", "early") + Entry("05Mar07 14:03:29", "later"));
}

// WriteText must not treat percent signs as a format, while WriteEntry does. The resource number
// -1 writes nothing and the trace pair writes two entries, so the six calls leave six entries.
TEST_F(LogTest, TextsAreWrittenExactly) {
    CLogFile log(m_dir.string(), Clock());
    log.WriteText("Zone 5 at 100% %s %d");
    log.WriteEntry("%d%% done", 50);
    log.WriteEntryResource(IDS_ZC_NOT_CONNECTED);
    log.WriteEntryResource(-1);
    log.WriteText("two\nlines\n");
    log.WriteTracePair("MainFrm.cpp", 412, "Zone Controller is connected.");
    log.FlushPending();
    EXPECT_EQ(ReadFile(m_dir / kStartupFile),
              Entry("05Mar07 14:03:09", "Zone 5 at 100% %s %d") +
                  Entry("05Mar07 14:03:09", "50% done") +
                  Entry("05Mar07 14:03:09", "Zone Controller is NOT connected.") +
                  Entry("05Mar07 14:03:09", "two\nlines\n") +
                  Entry("05Mar07 14:03:09", "MainFrm.cpp, line 412: (next)") +
                  Entry("05Mar07 14:03:09", "Zone Controller is connected."));
}

TEST_F(LogTest, TraceEntryNamesTheWritingStatement) {
    const std::size_t before = g_logFile.m_pending.size();
    // The macro has to stay on the very next line, because the expected line number is worked out
    // from this one.
    const int line = __LINE__ + 1;
    TRACE_ENTRY("traced");
    ASSERT_EQ(g_logFile.m_pending.size(), before + 2);
    const std::string where = g_logFile.m_pending[before];
    EXPECT_NE(
        where.find(std::string(" : ") + __FILE__ + ", line " + std::to_string(line) + ": (next)\n"),
        std::string::npos)
        << where;
    // The macro writes to the global log, which outlives this test. Emptying its queue keeps the
    // traced pair out of any later flush.
    g_logFile.m_pending.clear();
}

struct UnwritableFolder {
    const char* name;
    bool readOnly; // chmod instead of a path under a regular file
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case name instead of raw bytes.
void PrintTo(const UnwritableFolder& c, std::ostream* out) {
    *out << c.name;
}

class UnwritableFolders : public LogTest, public ::testing::WithParamInterface<UnwritableFolder> {
protected:
    // The folder the log is told to use.
    fs::path Prepare() {
        if (!GetParam().readOnly) {
            std::ofstream(m_dir / "blocker") << "x";
            return m_dir / "blocker" / "logs";
        }
        fs::create_directory(m_dir / "readonly");
        // Read and execute rights let the folder be entered and listed, but no file can be created
        // in it.
        fs::permissions(m_dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
        return m_dir / "readonly";
    }
    void TearDown() override {
        std::error_code ignored;
        // The write permission comes back before the scratch folder is removed. In the other case
        // there is no such folder, and the error code takes up that failure.
        fs::permissions(m_dir / "readonly", fs::perms::owner_all, ignored);
        LogTest::TearDown();
    }
};

TEST_P(UnwritableFolders, BoxesAndKeepsTheLinesQueued) {
    // Root may write despite the missing permission, so the case would not fail as expected.
    if (GetParam().readOnly && geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    const fs::path folder = Prepare();
    CLogFile log(m_dir.string(), Clock());
    EXPECT_EQ(log.OpenKeystrokeLog(folder.string()), 0);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Log file CreateNew failed:");
    EXPECT_EQ(m_boxes.Boxes()[0].icon, BoxIcon::None);
    EXPECT_EQ(log.Path(), folder.string() + "/" + kLogFile) << "later flushes try the same path";

    m_now = kStart + 15;
    log.WriteEntry("one");
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[1].text.rfind("LogFile open error: ", 0), 0u)
        << m_boxes.Boxes()[1].text;
    EXPECT_GT(m_boxes.Boxes()[1].text.size(), std::string("LogFile open error: ").size());
    // A failed flush does not move the time of the last flush. That is why the write one second
    // later is due again and brings the third box, with both lines still queued.
    EXPECT_EQ(log.m_lastFlush, kStart);

    m_now = kStart + 16;
    log.WriteEntry("two");
    EXPECT_EQ(m_boxes.Boxes().size(), 3u) << "every later write tries again";
    EXPECT_EQ(log.m_pending.size(), 2u);
    EXPECT_FALSE(fs::exists(folder / kLogFile));
}

INSTANTIATE_TEST_SUITE_P(Log, UnwritableFolders,
                         ::testing::Values(UnwritableFolder{"UnderRegularFile", false},
                                           UnwritableFolder{"ReadOnly", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening /dev/full succeeds and writing to it fails with ENOSPC, which separates a write error
// from an open error. A line leaves the queue before it is written, so the first is lost; the
// flush then stops, and the other two stay for the next attempt with a single box shown.
TEST_F(LogTest, WriteErrorLosesOnlyTheLineBeingWritten) {
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    CLogFile log("/dev", Clock());
    // Folder and name are joined to /dev/full, the name bringing its own slash.
    log.m_fileName = "/full";
    log.WriteEntry("lost");
    log.WriteEntry("kept 1");
    log.WriteEntry("kept 2");
    log.FlushPending();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              std::string("LogFile update error: ") + std::strerror(ENOSPC));
    ASSERT_EQ(log.m_pending.size(), 2u);
    EXPECT_EQ(log.m_pending[0], Entry("05Mar07 14:03:09", "kept 1"));
    EXPECT_EQ(log.m_lastFlush, kStart);
}

TEST_F(LogTest, DestructorWritesTheQueue) {
    {
        CLogFile log(m_dir.string(), Clock());
        log.OpenKeystrokeLog(m_dir.string());
        m_now = kStart + 5;
        log.WriteEntry("queued 1");
        m_now = kStart + 14;
        log.WriteEntry("queued 2");
        // With the last write at 14 seconds no flush was due, so the entries found after the block
        // come from the destructor.
        EXPECT_EQ(ReadFile(m_dir / kLogFile), kHeader);
    }
    EXPECT_EQ(ReadFile(m_dir / kLogFile), kHeader + Entry("05Mar07 14:03:14", "queued 1") +
                                              Entry("05Mar07 14:03:23", "queued 2"));
}

TEST_F(LogTest, MissingFolderIsCreated) {
    // Neither of the two nested folders exists, so the parent has to be created as well.
    const fs::path folder = m_dir / "Vornakel" / "QR7 Paxmere Programmer 2";
    CLogFile log(folder.string(), Clock());
    log.WriteEntry("first");
    log.FlushPending();
    EXPECT_EQ(ReadFile(folder / kStartupFile), Entry("05Mar07 14:03:09", "first"));
}

TEST(LastErrorText, PrefixThenSystemText) {
    errno = ENOENT;
    EXPECT_EQ(LastErrorText("USB: "), std::string("USB: ") + std::strerror(ENOENT));
    // The call must leave errno as it found it, or the second call would describe another error.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(LastErrorText(""), std::strerror(ENOENT));
}

// A null variable means unset, and the expected folder is relative to the scratch folder too.
struct FolderCase {
    const char* name;
    const char* logDir;   // PXCCONFIG_LOG_DIR, relative to the scratch folder
    const char* dataHome; // XDG_DATA_HOME
    const char* home;     // HOME
    const char* expected;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class InstallFolders : public LogTest, public ::testing::WithParamInterface<FolderCase> {
protected:
    void SetUp() override {
        LogTest::SetUp();
        for (const char* name : {"PXCCONFIG_LOG_DIR", "XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv. A
            // null entry marks a variable that was unset, which TearDown must not restore as an
            // empty one.
            m_saved.emplace_back(name, value ? std::make_unique<std::string>(value) : nullptr);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        LogTest::TearDown();
    }
    void Set(const char* name, const char* relative) {
        if (relative)
            setenv(name, (m_dir / relative).c_str(), 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<const char*, std::unique_ptr<std::string>>> m_saved;
};

// The override is used as it stands, whereas the data and home folders get subfolders appended. A
// log built without arguments must start in the same folder.
TEST_P(InstallFolders, ChosenByEnvironmentAndCreated) {
    const FolderCase& c = GetParam();
    Set("PXCCONFIG_LOG_DIR", c.logDir);
    Set("XDG_DATA_HOME", c.dataHome);
    Set("HOME", c.home);
    const std::string folder = InstallFolder();
    EXPECT_EQ(folder, (m_dir / c.expected).string());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(CLogFile().Path(), folder + "/logstartup.txt");
}

// Each case unsets the variable that decided the one before, while those of lower rank stay set,
// which proves the order of precedence.
INSTANTIATE_TEST_SUITE_P(
    Log, InstallFolders,
    ::testing::Values(FolderCase{"Override", "override/logs", "data", "home", "override/logs"},
                      FolderCase{"DataHome", nullptr, "data", "home",
                                 "data/Vornakel/QR7 Paxmere Programmer 2"},
                      FolderCase{"Home", nullptr, nullptr, "home",
                                 "home/.local/share/Vornakel/QR7 Paxmere Programmer 2"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
