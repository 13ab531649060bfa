/*
 * Runs the backup store against a real temporary folder: byte vectors are written at chosen times,
 * then the names, contents and order that come back are compared. The fixture makes the folder and
 * sets the time zone to UTC before a test and undoes both afterwards, so a given time yields the
 * same file name on any machine. The folder rules are checked through Folder() without writing,
 * and the last test passes bare names to ParseName() and needs no folder at all.
 */
#include "SetupBackups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// 2024-05-01 10:20:30 UTC.
constexpr std::time_t kMay1 = 1714558830;

// A data folder of its own, the clock's zone fixed so that names are known.
class SetupBackupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pxc-backups-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer, and
        // m_data can take the name only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_data = pattern;
        const char* zone = std::getenv("TZ");
        m_previousZone = zone ? zone : "";
        m_hadZone = zone != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        if (m_hadZone)
            ::setenv("TZ", m_previousZone.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        // With an error code remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(m_data, ignored);
    }
    static Bytes ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    // Tells an unset TZ from one set to nothing: m_previousZone is empty in both cases, and only
    // the first may be unset again.
    bool m_hadZone = false;
};

} // namespace

TEST_F(SetupBackupsTest, WritesTheBytesUnderTheSetupsFolderNamedByTheTime) {
    const CSetupBackups backups(m_data, "site");
    const Bytes bytes = {0x44, 0x00, 0xFF, 0x1B, 0x00};
    std::string reason;
    const std::string path = backups.Write(bytes, kMay1, reason);
    EXPECT_EQ(path, m_data + "/backups/site/2024-05-01_10-20-30.pxc") << reason;
    EXPECT_EQ(ReadFile(path), bytes);
    // Written through a temporary file renamed over the name: nothing else is left there.
    EXPECT_EQ(std::distance(fs::directory_iterator(backups.Folder()), fs::directory_iterator()), 1);
    ASSERT_EQ(backups.List().size(), 1u);
    EXPECT_EQ(backups.List()[0].DisplayTime(), "2024-05-01 10:20:30");
}

TEST_F(SetupBackupsTest, BackupsOfTheSameSecondAreKeptApartAndListedNewestFirst) {
    const CSetupBackups backups(m_data, "site");
    std::string reason;
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(backups.Write({static_cast<std::uint8_t>(i)}, kMay1, reason).empty());
    // One minute later, then one day earlier, so the order of writing differs from the order by
    // time.
    ASSERT_FALSE(backups.Write({9}, kMay1 + 60, reason).empty());
    ASSERT_FALSE(backups.Write({8}, kMay1 - 86400, reason).empty());
    const std::vector<SetupBackup> list = backups.List();
    // Sorting the names as text backwards would not give this order: '-' sorts before '.', so the
    // name without a suffix would come ahead of -3 and -2.
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"2024-05-01_10-21-30.pxc", "2024-05-01_10-20-30-3.pxc",
                                        "2024-05-01_10-20-30-2.pxc", "2024-05-01_10-20-30.pxc",
                                        "2024-04-30_10-20-30.pxc"}));
    // The first backup of a second has no suffix and counts as 1, so the third, holding the byte
    // 2, is the one named -3.
    EXPECT_EQ(ReadFile(list[1].path), Bytes{2});
    EXPECT_EQ(list[1].DisplayTime(), "2024-05-01 10:20:30 (3)");
}

TEST_F(SetupBackupsTest, OnlyTheNewestFiftyAreKeptAndOtherFilesAreLeftAlone) {
    const CSetupBackups backups(m_data, "site");
    std::string reason;
    ASSERT_FALSE(backups.Write({0}, kMay1, reason).empty());
    std::ofstream(backups.Folder() + "/notes.txt") << "kept";
    // A folder with a valid backup name older than the rest would be the first to go if only names
    // were looked at.
    fs::create_directory(backups.Folder() + "/2000-01-01_00-00-00.pxc");
    for (int i = 1; i < 53; ++i)
        ASSERT_FALSE(backups.Write({static_cast<std::uint8_t>(i)}, kMay1 + i, reason).empty());

    const std::vector<SetupBackup> list = backups.List();
    ASSERT_EQ(list.size(), kBackupsKept);
    EXPECT_EQ(ReadFile(list.front().path), Bytes{52});
    // Bytes 0 to 52 make 53 backups; dropping the oldest three leaves 3 to 52.
    EXPECT_EQ(ReadFile(list.back().path), Bytes{3});
    EXPECT_FALSE(fs::exists(backups.Folder() + "/2024-05-01_10-20-30.pxc"));
    EXPECT_TRUE(fs::exists(backups.Folder() + "/notes.txt"));
    EXPECT_TRUE(fs::is_directory(backups.Folder() + "/2000-01-01_00-00-00.pxc"));
}

TEST_F(SetupBackupsTest, EachSetupHasItsOwnFolderNeverHiddenNorAboveIt) {
    struct Case {
        const char* setupName;
        const char* folder;
    };
    // A name that is empty or starts with a dot gets an underscore in front. Without it ".." would
    // lead from backups back up to the data folder itself.
    for (const Case& c : {Case{"site", "site"}, Case{"North wing", "North wing"},
                          Case{".hidden", "_.hidden"}, Case{"..", "_.."}, Case{"", "_"}})
        EXPECT_EQ(CSetupBackups(m_data, c.setupName).Folder(), m_data + "/backups/" + c.folder)
            << c.setupName;
}

TEST_F(SetupBackupsTest, AFolderThatCannotBeMadeGivesTheReasonAndNoPath) {
    // A regular file holding the folder's name makes the creation fail even for root, which a
    // permission would not.
    std::ofstream(m_data + "/backups") << "a file where the folder should be";
    const CSetupBackups backups(m_data, "site");
    std::string reason;
    EXPECT_EQ(backups.Write({1}, kMay1, reason), "");
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(backups.List().empty());
}

TEST(SetupBackupNames, OnlyTheStampedNamesAreBackups) {
    struct Case {
        const char* name;
        bool backup;
        int sequence;
    };
    // Each backup has one spelling only: the first of a second goes without a suffix, so -1 is
    // refused, as are a leading zero and a number above 999.
    const Case cases[] = {
        {"2024-05-01_10-20-30.pxc", true, 1},
        {"2024-05-01_10-20-30-2.pxc", true, 2},
        {"2024-05-01_10-20-30-999.pxc", true, 999},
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
            EXPECT_EQ(backup.stamp, "2024-05-01_10-20-30") << c.name;
            EXPECT_EQ(backup.sequence, c.sequence) << c.name;
        }
    }
}
