/*
 * Checks that a backup's record survives being written as JSON text and parsed again, and that
 * damaged or foreign text gives no record. Most tests start from Sample, turn it into text, change
 * one thing in the record or the text, and parse the result. The last test does the same through
 * files, using the path that belongs to a backup. Nothing is shared between the tests but the
 * helpers, so their order does not matter.
 */
#include "SetupBackups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// 2024-05-01 10:20:30 UTC.
constexpr std::time_t kMay1 = 1714558830;

// The values are awkward on purpose: one serial number is empty, one is "Invalid" and one has
// bytes above 7F. The setup's name holds its accented letter as the two UTF-8 bytes C3 AF, while
// the controller's name holds the same letter as the single byte EF.
BackupRecord Sample() {
    ControllerIdentity identity;
    identity.firmware = ControllerIdentity::Firmware{2, 5};
    identity.serials = {"230001-QR-101", "", "Invalid", "230004-\xC4\xD6-104"};
    BackupRecord record = NewBackupRecord(identity, "North w\xC3\xAFng", "pxcctl", kMay1);
    record.result = BackupResult::Different;
    record.controllerName = "North w\xEFng cabinet";
    return record;
}

// Compares member by member, so a failure names the one that differs. A member added to
// BackupRecord is checked by these tests only once it is added here too.
void ExpectSame(const BackupRecord& a, const BackupRecord& b) {
    EXPECT_EQ(a.identity, b.identity);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.setup, b.setup);
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.controllerName, b.controllerName);
}

} // namespace

// Every result, an unidentified controller and 8-bit serial numbers come back as written.
TEST(BackupRecordTest, ReadsBackWhatItWrote) {
    BackupRecord record = Sample();
    EXPECT_EQ(record.time, "2024-05-01T10:20:30Z");
    for (BackupResult result :
         {BackupResult::NotKnown, BackupResult::NotSent, BackupResult::Refused,
          BackupResult::NotReadBack, BackupResult::Different, BackupResult::Verified}) {
        record.result = result;
        const std::optional<BackupRecord> read = ParseBackupRecord(BackupRecordText(record));
        // ASSERT ends the test here, because the next line dereferences the result.
        ASSERT_TRUE(read) << BackupResultWord(result);
        ExpectSame(*read, record);
    }
    // An identity with neither firmware nor serial numbers still makes a whole record, with a
    // fixed word for its fingerprint. The controller's name, never set here, is written as null
    // and comes back as an empty string.
    BackupRecord unknown = NewBackupRecord(ControllerIdentity{}, "site", "pxcconfig", kMay1);
    const std::string text = BackupRecordText(unknown);
    EXPECT_NE(text.find("\"fingerprint\": \"unidentified\""), std::string::npos) << text;
    const std::optional<BackupRecord> read = ParseBackupRecord(text);
    ASSERT_TRUE(read);
    ExpectSame(*read, unknown);
    EXPECT_FALSE(read->identity.IsIdentified());
    EXPECT_NE(text.find("\"controllerName\": null"), std::string::npos) << text;
    EXPECT_EQ(read->controllerName, "");
}

// A record of an earlier version has no controller's name; it reads as one without a name.
TEST(BackupRecordTest, ARecordWithoutAControllerNameReads) {
    std::string text = BackupRecordText(Sample());
    const std::string member = "\"controllerName\": \"North w\\u00efng cabinet\",";
    const std::size_t at = text.find(member);
    // Without this stop, erase would throw for a position of npos.
    ASSERT_NE(at, std::string::npos) << text;
    text.erase(at, member.size());
    const std::optional<BackupRecord> read = ParseBackupRecord(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->controllerName, "");
    // The members around the missing one must still be read, so the result is checked as well.
    EXPECT_EQ(read->result, BackupResult::Different);
}

// Any firmware the controller can report (a byte each part) is written and read back, so a
// controller of firmware 100 or higher is still known by its backups; nothing else is read.
TEST(BackupRecordTest, EveryFirmwareAByteCanHoldReadsBack) {
    // Each part is written with at least two digits and grows to three when it must: 100 and 5
    // give "100.05".
    const struct {
        int major;
        int minor;
        const char* text;
    } cases[] = {{0, 0, "00.00"}, {99, 99, "99.99"}, {100, 5, "100.05"}, {255, 255, "255.255"}};
    for (const auto& c : cases) {
        BackupRecord record = Sample();
        record.identity.firmware = ControllerIdentity::Firmware{c.major, c.minor};
        EXPECT_EQ(record.identity.FirmwareText(), c.text);
        const std::optional<BackupRecord> read = ParseBackupRecord(BackupRecordText(record));
        ASSERT_TRUE(read) << c.text;
        ExpectSame(*read, record);
    }
    // Puts text in place of Sample's firmware, quotes included (seven characters), and gives what
    // is read back. The answer is empty when the whole record is refused.
    const auto firmwareOf = [](const std::string& text) {
        std::string record = BackupRecordText(Sample());
        record.replace(record.find("\"02.05\""), 7, "\"" + text + "\"");
        const std::optional<BackupRecord> read = ParseBackupRecord(record);
        return read ? read->identity.firmware : std::nullopt;
    };
    // Reading is more lenient than writing: parts without the leading zero are accepted too.
    EXPECT_EQ(firmwareOf("0.0"), (ControllerIdentity::Firmware{0, 0}));
    EXPECT_EQ(firmwareOf("2.5"), (ControllerIdentity::Firmware{2, 5}));
    // These fail for a part above 255, a third part, a missing part, a sign, a space, a hex prefix
    // or a digit outside ASCII. A parser built on a lenient number conversion would let several of
    // them through.
    for (const char* hostile : {"256.00", "00.256", "1000.1", "1.2.3", ".05", "02.", "", "-1.05",
                                "+1.05", " 1.05", "1.05 ", "0x1.05", "\\u0661.05"})
        EXPECT_FALSE(firmwareOf(hostile)) << hostile;
}

// A record that is not whole, not ours or not of the right types is no record: the backup is
// of an unknown controller, never a crash.
TEST(BackupRecordTest, AHostileRecordIsNoRecord) {
    const std::string good = BackupRecordText(Sample());
    // Spoils one spot of a good record. The check on the position makes a case fail by name when
    // the writer's format has changed and its pattern is no longer there.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // Several replacements move the old value into a member "x", so that the JSON stays well
    // formed and only the type is wrong: "setup" becomes 7 and its former text follows as the
    // value of "x". The 100000 open brackets would exhaust the stack of a parser that recursed
    // without a limit.
    const Case cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"an array", "[" + good + "]"},
        {"another kind", replaced("\"kind\": \"backup\"", "\"kind\": \"setup\"")},
        {"another schema", replaced("pxcctl/2", "pxcctl/9")},
        {"a number for the setup", replaced("\"setup\": \"", "\"setup\": 7, \"x\": \"")},
        {"an unknown result", replaced("\"result\": \"different\"", "\"result\": \"fine\"")},
        {"no result", replaced("\"result\": \"different\"", "\"other\": 1")},
        {"identity null", replaced("\"identity\": {", "\"identity\": null, \"x\": {")},
        {"serials not a list", replaced("\"serialNumbers\": [", "\"serialNumbers\": {\"a\": [")},
        {"a serial a number", replaced("\"230001-QR-101\"", "230001")},
        {"a serial beyond 8 bits", replaced("\"230001-QR-101\"", "\"\\u20ac\"")},
        {"a firmware of another shape", replaced("\"02.05\"", "\"02-05\"")},
        {"a firmware number", replaced("\"02.05\"", "205")},
        {"nested too deep", std::string(100000, '[')},
        {"a number for a name", replaced("\"North w\\u00efng cabinet\"", "7")},
        {"a name with a control character",
         replaced("\"North w\\u00efng cabinet\"", "\"North\\u001b[2J\"")},
        {"a name beyond 8 bits", replaced("\"North w\\u00efng cabinet\"", "\"\\u6771\"")},
        {"a name too long",
         replaced("\"North w\\u00efng cabinet\"", "\"" + std::string(61, 'x') + "\"")},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ParseBackupRecord(c.text)) << c.what;
}

// Takes a record through files: none at first, then one written, then another over it, then one
// too large. The backup itself is never created, as the record's place follows from the backup's
// name alone.
TEST(BackupRecordTest, TheRecordBesideABackupIsReplacedWholeAndAHugeOneIsNotRead) {
    const fs::path folder = fs::path(testing::TempDir()) / "pxc-backup-record";
    // Clears what an interrupted run may have left, since the folder's name is fixed and a record
    // from then would spoil the first read.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string backup = (folder / "2024-05-01_10-20-30Z.pxc").string();
    EXPECT_EQ(BackupRecordPath(backup), backup + ".json");
    EXPECT_FALSE(ReadBackupRecord(backup));

    BackupRecord record = Sample();
    std::string reason;
    ASSERT_TRUE(WriteBackupRecord(backup, record, reason)) << reason;
    // The second write meets an existing file; the comparison below would show the old result if
    // it had stayed.
    record.result = BackupResult::Verified;
    ASSERT_TRUE(WriteBackupRecord(backup, record, reason)) << reason;
    const std::optional<BackupRecord> read = ReadBackupRecord(backup);
    ASSERT_TRUE(read);
    ExpectSame(*read, record);

    // Whole, but padded past any record's size.
    std::ofstream(BackupRecordPath(backup))
        << BackupRecordText(record) << std::string(1 << 20, ' ');
    // The 1048576 spaces after the record are legal JSON, so only the size can be the reason for
    // refusing it.
    EXPECT_FALSE(ReadBackupRecord(backup));
    fs::remove_all(folder);
}
