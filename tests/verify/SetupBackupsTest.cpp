/*
 * Checks how setup backups are named, stored, listed and thinned out, on a real file system in a
 * temporary folder that lives for one test. The fixture makes that folder and sets the process to
 * UTC, and its teardown undoes both. The tests write through CSetupBackups with a made-up time,
 * often set the file's modification time to match, then compare List and the bytes on disk with
 * what went in. Most backups hold a single byte that tells which write made them, so a lost,
 * swapped or overwritten file shows up in its contents. Name parsing is checked last, without the
 * fixture, as it touches no files.
 */
#include "SetupBackups.h"

#include "ProgramNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// 2024-05-01 10:20:30 UTC.
constexpr std::time_t kMay1 = 1714558830;
// The folder of the controller the backups come from.
constexpr const char* kController = "230001-QR-101_0252497f";

// Joined by hand instead of asking CSetupBackups::ControllerFolder, so the paths expected here do
// not come from the class being tested.
std::string ControllerFolder(const CSetupBackups& backups) {
    return backups.Folder() + "/" + kController;
}

// A data folder of its own, the clock's zone fixed so that names are known.
class SetupBackupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string;
        // afterwards it holds the folder's real path.
        std::string pattern = (fs::temp_directory_path() / "pxc-backups-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_data = pattern;
        const char* zone = std::getenv("TZ");
        // Copied before the setenv below, which may invalidate the pointer getenv returned.
        // Whether TZ was set at all is kept apart from its value, because an empty TZ and an
        // absent one can mean different zones.
        m_previousZone = zone ? zone : "";
        m_hadZone = zone != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Changes the zone for the whole process. A test need not set it back, since TearDown restores
    // what SetUp found.
    static void SetZone(const char* zone) {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    void TearDown() override {
        if (m_hadZone)
            ::setenv("TZ", m_previousZone.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        // With an error_code remove_all reports a failure instead of throwing, so a leftover
        // folder does not turn a passed test into a failed one.
        std::error_code ignored;
        fs::remove_all(m_data, ignored);
    }
    // A file that cannot be opened reads as no bytes, the same as an empty one. Binary mode and
    // stream-buffer iterators keep zero bytes and whitespace as they are.
    static Bytes ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A backup written at `when`, its modification time what the clock said then.
    static std::string WriteAt(const CSetupBackups& backups, const Bytes& bytes, std::time_t when) {
        // Write has finished, including any removal of old backups, before the modification time
        // is changed; during Write the new file still carries the real clock's time. The check is
        // EXPECT because ASSERT cannot be used in a function that returns a value. On failure the
        // caller gets the empty path.
        std::string reason;
        const std::string path = backups.Write(bytes, when, kController, reason);
        EXPECT_FALSE(path.empty()) << reason;
        if (!path.empty())
            SetWritten(path, when);
        return path;
    }
    static void SetWritten(const std::string& path, std::time_t when) {
        // The first entry is the access time, the second the modification time. Nanoseconds are
        // zero, so files given the same second tie exactly and cannot be ordered by modification
        // time.
        const timespec times[2] = {{when, 0}, {when, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }
    static std::vector<std::string> Names(const std::vector<SetupBackup>& backups) {
        std::vector<std::string> names;
        for (const SetupBackup& backup : backups)
            names.push_back(fs::path(backup.path).filename().string());
        return names;
    }

    std::string m_data;

private:
    std::string m_previousZone;
    bool m_hadZone = false;
};

} // namespace

TEST_F(SetupBackupsTest, WritesTheBytesUnderTheSetupsFolderNamedByTheTime) {
    const CSetupBackups backups(m_data, "site");
    // Zero bytes, 0xFF and an escape byte: writing the data as text or as a zero-terminated string
    // would change or shorten it.
    const Bytes bytes = {0x44, 0x00, 0xFF, 0x1B, 0x00};
    std::string reason;
    const std::string path = backups.Write(bytes, kMay1, kController, reason);
    EXPECT_EQ(path, m_data + "/backups/site/" + kController + "/2024-05-01_10-20-30Z.pxc")
        << reason;
    EXPECT_EQ(ReadFile(path), bytes);
    // Written through a temporary file renamed over the name: nothing else is left there.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(ControllerFolder(backups)), fs::directory_iterator()),
        1);
    // ASSERT, since the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(backups.List().size(), 1u);
    EXPECT_EQ(backups.List()[0].DisplayTime(), "2024-05-01 10:20:30");
}

// The name is the same in every zone; the user sees the time of the zone the program runs in.
// Names of earlier versions hold local time and are shown as they are.
TEST_F(SetupBackupsTest, NamesHoldUtcAndTheUserSeesLocalTime) {
    const CSetupBackups backups(m_data, "site");
    struct Case {
        const char* zone;
        const char* shown;
    };
    // A POSIX zone string counts hours west of UTC, so CET-1 is one hour ahead and EST5 five
    // behind. On 1 May both are on summer time, at +2 and -4 hours: 10:20:30 UTC is shown as
    // 12:20:30 and 06:20:30.
    for (const Case& c : {Case{"UTC", "2024-05-01 10:20:30"},
                          Case{"CET-1CEST,M3.5.0,M10.5.0/3", "2024-05-01 12:20:30"},
                          Case{"EST5EDT,M3.2.0,M11.1.0", "2024-05-01 06:20:30"}}) {
        SetZone(c.zone);
        // Start each zone with an empty folder. With the previous round's file still there, the
        // new backup would be named with -2 and the name check would fail.
        fs::remove_all(backups.Folder());
        fs::create_directories(backups.Folder());
        std::ofstream(backups.Folder() + "/2024-05-01_07-00-00.pxc") << "older version";
        // Modified at 09:20:30 UTC and stamped 07-00-00, the old file comes before the new one by
        // either measure, so it is expected second in the list.
        SetWritten(backups.Folder() + "/2024-05-01_07-00-00.pxc", kMay1 - 3600);
        EXPECT_EQ(fs::path(WriteAt(backups, {1}, kMay1)).filename(), "2024-05-01_10-20-30Z.pxc")
            << c.zone;
        const std::vector<SetupBackup> list = backups.List();
        ASSERT_EQ(list.size(), 2u) << c.zone;
        EXPECT_EQ(list[0].DisplayTime(), c.shown) << c.zone;
        EXPECT_EQ(list[1].DisplayTime(), "2024-05-01 07:00:00") << c.zone;
    }
    // Names no clock wrote are still shown whole.
    for (const char* name : {"0000-00-00_00-00-00Z.pxc", "9999-99-99_99-99-99Z.pxc"}) {
        // Month 0 and month 99 are no calendar dates, yet ParseName accepts them, as it looks at
        // the form of the name. The shown time must still have the 19 characters of "2024-05-01
        // 10:20:30".
        SetupBackup odd;
        ASSERT_TRUE(CSetupBackups::ParseName(name, odd)) << name;
        EXPECT_EQ(odd.DisplayTime().size(), 19u) << name;
    }
}

TEST_F(SetupBackupsTest, BackupsOfTheSameSecondAreKeptApartAndListedNewestFirst) {
    const CSetupBackups backups(m_data, "site");
    // The first write gets the plain name, the second -2 and the third -3. Their stamps and
    // modification times are equal, so the sequence number alone decides their order in the list.
    for (int i = 0; i < 3; ++i)
        WriteAt(backups, {static_cast<std::uint8_t>(i)}, kMay1);
    WriteAt(backups, {9}, kMay1 + 60);
    const std::vector<SetupBackup> list = backups.List();
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"2024-05-01_10-21-30Z.pxc", "2024-05-01_10-20-30Z-3.pxc",
                                        "2024-05-01_10-20-30Z-2.pxc", "2024-05-01_10-20-30Z.pxc"}));
    // The entry after the newest is the -3 file, from the third write, where i was 2. Its shown
    // time carries the number so that the user can tell it from the others of that second.
    EXPECT_EQ(ReadFile(list[1].path), Bytes{2});
    EXPECT_EQ(list[1].DisplayTime(), "2024-05-01 10:20:30 (3)");
}

// Writers that start in the same second, in threads of one program and in two programs, each
// get a name of their own and keep their own bytes.
TEST_F(SetupBackupsTest, WritersOfTheSameSecondNeverShareAName) {
    const CSetupBackups backups(m_data, "site");
    constexpr int kThreads = 8;
    constexpr int kEach = 3;
    // Sized before the threads start and not resized later. Each thread appends only to its own
    // inner vector, so no lock is needed.
    std::vector<std::vector<std::string>> paths(kThreads);
    {
        // The jthreads join when this block ends. That makes the paths complete before they are
        // read, and no writer thread is running when the process forks below.
        std::vector<std::jthread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    std::string reason;
                    paths[t].push_back(backups.Write({static_cast<std::uint8_t>(t * kEach + i)},
                                                     kMay1, kController, reason));
                }
            });
    }
    // Two processes, each with writers of its own.
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must leave through _exit. Returning would run the fixture's TearDown in the
        // child and delete the folder the parent and the other child still use. A failed check in
        // the child would not reach the parent either, so the result travels in the exit status.
        if (child == 0) {
            bool ok = true;
            for (int i = 0; i < kEach; ++i) {
                std::string reason;
                // Write stands before ok in the condition, so a failed write does not keep the
                // later ones from being tried. The bytes are 100 to 105, apart from the 0 to 23
                // the threads write.
                ok = !backups
                          .Write({static_cast<std::uint8_t>(100 + p * kEach + i)}, kMay1,
                                 kController, reason)
                          .empty() &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> names;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) {
            ASSERT_FALSE(paths[t][i].empty());
            names.insert(paths[t][i]);
            EXPECT_EQ(ReadFile(paths[t][i]), Bytes{static_cast<std::uint8_t>(t * kEach + i)});
        }
    EXPECT_EQ(names.size(), std::size_t{kThreads * kEach});
    const std::vector<SetupBackup> list = backups.List();
    // 24 files from the threads and 6 from the children make 30, below the number kept, so none
    // may have been removed.
    EXPECT_EQ(list.size(), std::size_t{kThreads * kEach + 2 * kEach});
    std::set<Bytes> contents;
    for (const SetupBackup& backup : list)
        contents.insert(ReadFile(backup.path));
    // As many different contents as files: no writer's bytes ended up in two files or replaced
    // another's.
    EXPECT_EQ(contents.size(), list.size());
}

// The clock set back, another time zone, the end of summer time: backups named or modified
// later than now. The one just written is kept whatever, and the oldest by writing goes.
TEST_F(SetupBackupsTest, TheBackupJustWrittenIsKeptWhenOthersAreStampedLater) {
    struct Case {
        const char* what;
        std::time_t modifiedFrom; // the modification time of the first of the fifty
    };
    for (const Case& c : {Case{"named and modified later", kMay1 + 7200},
                          Case{"named later, modified earlier", kMay1 - 7200}}) {
        const CSetupBackups backups(m_data, "site");
        // Both cases use the same data folder, so the first one's backups must go before the
        // second fills it.
        fs::remove_all(backups.Folder());
        // The fifty are stamped from 11:20:30 on, a second apart, and modified from 12:20:30 or
        // from 08:20:30 on. The fifty-first, written below, is stamped 10:20:30 and so comes last
        // by name: removal going by name alone would delete the very backup just made.
        for (int i = 0; i < static_cast<int>(kBackupsKept); ++i)
            SetWritten(WriteAt(backups, {static_cast<std::uint8_t>(i)}, kMay1 + 3600 + i),
                       c.modifiedFrom + i);
        std::string reason;
        const std::string path = backups.Write({200}, kMay1, kController, reason);
        ASSERT_FALSE(path.empty()) << reason;
        EXPECT_EQ(ReadFile(path), Bytes{200}) << c.what;
        const std::vector<SetupBackup> list = backups.List();
        EXPECT_EQ(list.size(), kBackupsKept) << c.what;
        std::set<Bytes> kept;
        for (const SetupBackup& backup : list)
            kept.insert(ReadFile(backup.path));
        // Byte 0 marks the first of the fifty, which has the earliest modification time of them in
        // both cases.
        EXPECT_EQ(kept.count(Bytes{0}), 0u) << c.what << ": the oldest written is kept";
        EXPECT_EQ(kept.count(Bytes{200}), 1u) << c.what;
    }
}

TEST_F(SetupBackupsTest, OnlyTheNewestFiftyAreKeptAndOtherFilesAreLeftAlone) {
    const CSetupBackups backups(m_data, "site");
    // This first write also creates the controller's folder, which the two lines below need.
    WriteAt(backups, {0}, kMay1);
    std::ofstream(ControllerFolder(backups) + "/notes.txt") << "kept";
    // A folder whose name has the form of a backup's, with a stamp older than all the others. It
    // must be neither counted in the list nor removed as the oldest.
    fs::create_directory(ControllerFolder(backups) + "/2000-01-01_00-00-00.pxc");
    for (int i = 1; i < 53; ++i)
        WriteAt(backups, {static_cast<std::uint8_t>(i)}, kMay1 + i);

    const std::vector<SetupBackup> list = backups.List();
    // 53 backups were written, bytes 0 to 52. Three had to go, which leaves 52 as the newest and 3
    // as the oldest.
    ASSERT_EQ(list.size(), kBackupsKept);
    EXPECT_EQ(ReadFile(list.front().path), Bytes{52});
    EXPECT_EQ(ReadFile(list.back().path), Bytes{3});
    EXPECT_FALSE(fs::exists(ControllerFolder(backups) + "/2024-05-01_10-20-30Z.pxc"));
    EXPECT_TRUE(fs::exists(ControllerFolder(backups) + "/notes.txt"));
    EXPECT_TRUE(fs::is_directory(ControllerFolder(backups) + "/2000-01-01_00-00-00.pxc"));
}

// One setup sent to two controllers: each keeps its own newest fifty, a backup's record goes
// when it does, and backups of earlier versions straight in the setup's folder are still
// listed (of no known controller).
TEST_F(SetupBackupsTest, EachControllerKeepsItsOwnBackupsAndTheirRecords) {
    const CSetupBackups backups(m_data, "site");
    // Nothing has been written yet, and an ofstream does not create folders.
    fs::create_directories(backups.Folder());
    std::ofstream(backups.Folder() + "/2024-04-01_07-00-00.pxc") << "older version";
    SetWritten(backups.Folder() + "/2024-04-01_07-00-00.pxc", kMay1 - 86400);
    std::string reason;
    const std::string other = backups.Write({99}, kMay1, "unidentified", reason);
    ASSERT_FALSE(other.empty()) << reason;
    SetWritten(other, kMay1);
    const std::string first = WriteAt(backups, {0}, kMay1 + 1);
    std::ofstream(first + kBackupRecordExtension) << "{}";
    // With the first one these make 51 backups for this controller, one too many, so the first
    // goes and takes its record along. The backup of the other controller is older still but must
    // stay, since the limit counts per controller.
    for (int i = 1; i <= static_cast<int>(kBackupsKept); ++i)
        WriteAt(backups, {static_cast<std::uint8_t>(i)}, kMay1 + 1 + i);

    const std::vector<SetupBackup> list = backups.List();
    // Fifty of this controller at indexes 0 to 49, the other controller's at 50 and the old file,
    // a day earlier, at 51. The list is ordered by time across all folders.
    ASSERT_EQ(list.size(), kBackupsKept + 2);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(first + kBackupRecordExtension));
    EXPECT_EQ(list[kBackupsKept].path, other);
    EXPECT_EQ(list[kBackupsKept].controller, "unidentified");
    EXPECT_EQ(list.back().controller, "");
    EXPECT_EQ(list.front().controller, kController);
    EXPECT_EQ(CSetupBackups::SetupNames(m_data), std::vector<std::string>{"site"});
}

TEST_F(SetupBackupsTest, EachSetupHasItsOwnFolderNeverHiddenNorAboveIt) {
    struct Case {
        const char* setupName;
        const char* folder;
    };
    // An underscore goes before a leading dot and stands alone for an empty name. So ".." becomes
    // the ordinary folder "_.." instead of meaning the data folder itself, and an empty name does
    // not put backups straight into the folder shared by all setups.
    for (const Case& c : {Case{"site", "site"}, Case{"North wing", "North wing"},
                          Case{".hidden", "_.hidden"}, Case{"..", "_.."}, Case{"", "_"}})
        EXPECT_EQ(CSetupBackups(m_data, c.setupName).Folder(), m_data + "/backups/" + c.folder)
            << c.setupName;
}

// A setup's or controller's name from a record or the wire that is no folder's name writes
// nothing, inside the backups or outside, and lists nothing.
TEST_F(SetupBackupsTest, ANameThatCannotBeAFoldersWritesNothingAnywhere) {
    struct Case {
        std::string setup;
        std::string controller;
        const char* reason;
    };
    // The reasons are compared as prefixes. The name with a zero byte is built with its length, or
    // it would end at "site"; its expected text stops before that byte, so how the byte is shown
    // is left open. The escape character must appear as '?', so that the message cannot control a
    // terminal.
    const Case cases[] = {
        {"x/../../escaped", kController, "the setup's name \"x/../../escaped\""},
        {"../escaped", kController, "the setup's name \"../escaped\""},
        {"/escaped", kController, "the setup's name \"/escaped\""},
        {"..\\escaped", kController, "the setup's name \"..\\escaped\""},
        {std::string("site\0x", 6), kController, "the setup's name \"site"},
        {"site\x1B[2J", kController, "the setup's name \"site?[2J\""},
        {"site", "../../escaped", "the controller's name \"../../escaped\""},
        {"site", "-1-__-65535_0252497f", "the controller's name \"-1-__-65535_0252497f\""},
        {"site", "", "the controller's name \"\""},
        {"site", ".", "the controller's name \".\""},
    };
    // The data folder one down, so that a name that did climb out would stay in the test's.
    const std::string data = m_data + "/data";
    for (const Case& c : cases) {
        const CSetupBackups backups(data, c.setup);
        std::string reason;
        EXPECT_EQ(backups.Write({1}, kMay1, c.controller, reason), "") << c.reason;
        // rfind with position 0 can match only at the start, so this tests that the reason begins
        // with the expected text.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        EXPECT_NE(reason.find("cannot be a folder's name"), std::string::npos) << reason;
        EXPECT_TRUE(backups.List().empty()) << c.reason;
        EXPECT_EQ(backups.ControllerFolder(c.controller).rfind(data + "/backups", 0), 0u);
    }
    std::vector<std::string> written;
    // Even the data folder must be absent: a refused Write has to give up before it creates any
    // folder.
    for (const auto& entry : fs::recursive_directory_iterator(m_data))
        written.push_back(entry.path().string());
    EXPECT_EQ(written, std::vector<std::string>{});
    // A leading '-' is kept from the tools like a leading '.'.
    EXPECT_EQ(CSetupBackups(m_data, "-rf").Folder(), m_data + "/backups/_-rf");
}

// Links planted at the next backup's name and at its record's are not followed: the backup
// takes the next name, its record replaces the link, and what the links name is not touched.
TEST_F(SetupBackupsTest, LinksPlantedAtTheNextNamesAreNotFollowed) {
    const CSetupBackups backups(m_data, "site");
    const std::string folder = ControllerFolder(backups);
    fs::create_directories(folder);
    const std::string victim = m_data + "/victim";
    std::ofstream(victim) << "kept";
    const std::string first = folder + "/2024-05-01_10-20-30Z.pxc";
    // This link occupies the plain name, so the writer must go on to -2. The second link waits at
    // the path where the record of that -2 backup will be written.
    fs::create_symlink(victim, first);
    fs::create_symlink(victim, folder + "/2024-05-01_10-20-30Z-2.pxc.json");
    std::string reason;
    const std::string written = backups.Write({1, 2}, kMay1, kController, reason);
    ASSERT_EQ(written, folder + "/2024-05-01_10-20-30Z-2.pxc") << reason;
    ControllerIdentity identity;
    identity.serials = {"230001-QR-101"};
    ASSERT_TRUE(
        WriteBackupRecord(written, NewBackupRecord(identity, "site", "pxcctl", kMay1), reason))
        << reason;
    EXPECT_FALSE(fs::is_symlink(BackupRecordPath(written)));
    EXPECT_TRUE(ReadBackupRecord(written));
    EXPECT_TRUE(fs::is_symlink(first));
    // Following either link would have replaced the four bytes of this file.
    EXPECT_EQ(ReadFile(victim), (Bytes{'k', 'e', 'p', 't'}));
}

TEST_F(SetupBackupsTest, AFolderThatCannotBeMadeGivesTheReasonAndNoPath) {
    // A plain file in the folder's place makes creation fail for any user, whereas denied
    // permissions would not stop root.
    std::ofstream(m_data + "/backups") << "a file where the folder should be";
    const CSetupBackups backups(m_data, "site");
    std::string reason;
    EXPECT_EQ(backups.Write({1}, kMay1, kController, reason), "");
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(backups.List().empty());
}

TEST(SetupBackupNames, OnlyTheStampedNamesAreBackups) {
    struct Case {
        const char* name;
        bool backup;
        int sequence;
        bool utc = false;
    };
    // A name without a number is sequence 1, so -1 is refused, as are leading zeros and numbers
    // above 999; a sequence thus has one spelling. The Z belongs directly after the time, before
    // the number, and has to be a capital.
    const Case cases[] = {
        {"2024-05-01_10-20-30.pxc", true, 1},
        {"2024-05-01_10-20-30-2.pxc", true, 2},
        {"2024-05-01_10-20-30-999.pxc", true, 999},
        {"2024-05-01_10-20-30Z.pxc", true, 1, true},
        {"2024-05-01_10-20-30Z-2.pxc", true, 2, true},
        {"2024-05-01_10-20-30-2Z.pxc", false, 0},
        {"2024-05-01_10-20-30ZZ.pxc", false, 0},
        {"2024-05-01_10-20-30z.pxc", false, 0},
        {"2024-05-01_10-20-30Z-1.pxc", false, 0},
        {"2024-05-01_10-20-30-1.pxc", false, 0},
        {"2024-05-01_10-20-30-02.pxc", false, 0},
        {"2024-05-01_10-20-30-1000.pxc", false, 0},
        {"2024-05-01_10-20-30-.pxc", false, 0},
        {"2024-05-01_10-20-30-x.pxc", false, 0},
        {"2024-05-01_10-20-30.PXC", false, 0},
        {"2024-05-01_10-20-30.pxc.tmp", false, 0},
        {".2024-05-01_10-20-30.pxc.Ab12Cd", false, 0},
        {"2024-05-01 10-20-30.pxc", false, 0},
        {"2024-5-01_10-20-30.pxc", false, 0},
        {"2024-05-01_10-20-3a.pxc", false, 0},
        {"site.pxc", false, 0},
        {".pxc", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SetupBackup backup;
        EXPECT_EQ(CSetupBackups::ParseName(c.name, backup), c.backup) << c.name;
        if (c.backup) {
            // The stamp excludes both the Z and the number, so it is the same for all accepted
            // names here. For refused names nothing is expected of the output object.
            EXPECT_EQ(backup.stamp, "2024-05-01_10-20-30") << c.name;
            EXPECT_EQ(backup.sequence, c.sequence) << c.name;
            EXPECT_EQ(backup.utc, c.utc) << c.name;
        }
    }
}
