/*
 * Checks how a setup is matched against the controller attached: which controller it was last
 * verified on, whether that is another one, and whether the number of splitters agrees. The first
 * tests work out the last verification, from records in memory and then from files beside the
 * backups. The later ones feed such a verification and an identity into the functions that word
 * the problems, and finally into those that join the problems into a question or a refusal. The
 * identities at the top are shared by the tests and are constant.
 */
#include "ControllerFit.h"
#include "LastVerified.h"
#include "SetupBackups.h"
#include "UtcTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 2024-05-01 10:20:30 UTC.
constexpr std::time_t kMay1 = 1714558830;
constexpr std::time_t kDay = 24 * 60 * 60;

// Makes an identity whose serial numbers follow from base: Controller(230000) has "230001-QR-101"
// and "230002-QR-102". With the same base and fewer splitters, the serial numbers are the first
// ones of the longer list.
ControllerIdentity Controller(int base, int splitters = 2) {
    ControllerIdentity identity;
    identity.firmware = ControllerIdentity::Firmware{2, 5};
    for (int k = 1; k <= splitters; ++k)
        identity.serials.push_back(std::to_string(base + k) + "-QR-" + std::to_string(100 + k));
    return identity;
}

// North and South have the same firmware and differ only in their serial numbers, so nothing else
// can tell them apart.
const ControllerIdentity kNorth = Controller(230000);
const ControllerIdentity kSouth = Controller(240000);
// This one answered with its firmware and two entries for splitters, but neither entry is a usable
// serial number. It therefore counts as two splitters and yet cannot be identified.
const ControllerIdentity kNoSerial{ControllerIdentity::Firmware{2, 5}, {"Invalid", ""}};

// The setup is "north" in every record, whichever controller it is for.
BackupRecord Record(const ControllerIdentity& identity, std::time_t when, BackupResult result) {
    BackupRecord record = NewBackupRecord(identity, "north", "pxcctl", when);
    record.result = result;
    return record;
}

} // namespace

// Only a run that ended verified on an identified controller names the setup's controller; of
// those the newest by the record's time, whatever order the backups are listed in.
TEST(LastVerification, TheNewestVerifiedRunOnAnIdentifiedController) {
    // The text of the time is replaced by one with a month 13. Compared as plain text it would be
    // later than all the others, so it wins unless malformed times are left out.
    BackupRecord badTime = Record(kSouth, kMay1 + 9 * kDay, BackupResult::Verified);
    badTime.time = "2099-13-01T00:00:00Z";
    // The expected controller is a pointer so that null can stand for no verification; it points
    // to the constants above, which outlive the table.
    const struct {
        const char* what;
        std::vector<BackupRecord> records;
        const ControllerIdentity* expected; // null: none
        std::time_t when;
    } cases[] = {
        {"no records", {}, nullptr, 0},
        {"never verified",
         {Record(kNorth, kMay1, BackupResult::Different),
          Record(kNorth, kMay1 + kDay, BackupResult::NotReadBack),
          Record(kNorth, kMay1 + 2 * kDay, BackupResult::Refused),
          Record(kNorth, kMay1 + 3 * kDay, BackupResult::NotSent),
          Record(kNorth, kMay1 + 4 * kDay, BackupResult::NotKnown)},
         nullptr,
         0},
        {"verified on one that cannot be identified",
         {Record(kNoSerial, kMay1, BackupResult::Verified)},
         nullptr,
         0},
        {"one verified run", {Record(kNorth, kMay1, BackupResult::Verified)}, &kNorth, kMay1},
        {"a later run not verified does not move it",
         {Record(kSouth, kMay1 + kDay, BackupResult::Different),
          Record(kNorth, kMay1, BackupResult::Verified)},
         &kNorth,
         kMay1},
        {"the newest verified, listed last",
         {Record(kNorth, kMay1, BackupResult::Verified),
          Record(kSouth, kMay1 + kDay, BackupResult::Verified)},
         &kSouth,
         kMay1 + kDay},
        {"a record of a time no clock wrote is not the newest",
         {badTime, Record(kNorth, kMay1, BackupResult::Verified)},
         &kNorth,
         kMay1},
    };
    // The label of each case goes with every check, since the loop hides which row failed.
    for (const auto& c : cases) {
        const std::optional<Verification> last = LastVerification(c.records);
        // For these rows there is nothing to dereference, so the loop moves on before the checks
        // of the contents.
        if (!c.expected) {
            EXPECT_FALSE(last) << c.what;
            continue;
        }
        ASSERT_TRUE(last) << c.what;
        EXPECT_TRUE(last->identity.SameController(*c.expected)) << c.what;
        EXPECT_EQ(last->time, UtcTimeText(c.when)) << c.what;
    }
}

// The shape is fixed in width and each field has its range: months 01 to 12, days 01 to 31, hours
// to 23, minutes and seconds to 59. A text that breaks it is shown to the user as it stands
// instead of being converted.
TEST(LastVerification, RecordTimesOfOneShapeOnly) {
    for (const char* time : {"2024-05-01T10:20:30Z", "1999-12-31T23:59:59Z"})
        EXPECT_TRUE(IsRecordTime(time)) << time;
    // A sign in the year, a missing leading zero and a byte outside ASCII are among these because
    // a lenient number conversion could accept or mishandle them.
    for (const char* time : {"", "2024-05-01T10:20:30", "2024-05-01 10:20:30Z",
                             "2024-05-01T10:20:30Z ", "2024-5-01T10:20:30Z", "2024-00-01T10:20:30Z",
                             "2024-13-01T10:20:30Z", "2024-05-00T10:20:30Z", "2024-05-32T10:20:30Z",
                             "2024-05-01T24:00:00Z", "2024-05-01T10:60:30Z", "2024-05-01T10:20:60Z",
                             "+024-05-01T10:20:30Z", "2024-05-01T10:20:3\xD9Z"}) {
        EXPECT_FALSE(IsRecordTime(time)) << time;
        EXPECT_EQ(LocalTimeOfRecord(time), time);
    }
    // Only the length is checked, since the local time itself depends on the time zone of the
    // machine.
    EXPECT_EQ(LocalTimeOfRecord("2024-05-01T10:20:30Z").size(), 19u);
}

// The records are read from beside the setup's backups, whichever controller's folder they are
// in; a backup without a record, or with one that is not a record, counts for nothing.
TEST(LastVerification, FromTheRecordsBesideTheSetupsBackups) {
    // The random number gives each run a folder of its own, so runs at the same time do not read
    // each other's records.
    std::random_device random;
    const fs::path data =
        fs::temp_directory_path() / ("pxc-last-verified-" + std::to_string(random()));
    // create_directories returns true only when it made something, so a folder that was already
    // there stops the test.
    ASSERT_TRUE(fs::create_directories(data));
    const CSetupBackups backups(data.string(), "north");
    // A backup and its record; without a result, a record that is not one.
    const auto write = [&](const ControllerIdentity& identity, std::time_t when,
                           std::optional<BackupResult> result) {
        std::string reason;
        const std::string path = backups.Write({}, when, identity.Fingerprint(), reason);
        // An ASSERT inside a lambda leaves only the lambda; the test goes on and its later checks
        // run.
        ASSERT_FALSE(path.empty()) << reason;
        if (result) {
            ASSERT_TRUE(WriteBackupRecord(path, Record(identity, when, *result), reason)) << reason;
        } else {
            // The text has a verified result but nothing else a record needs. A reader that looked
            // only at the result would take South for the last controller.
            std::ofstream(fs::path(BackupRecordPath(path))) << "{\"result\": \"verified\"}";
        }
    };
    // Before the first backup there is no folder for the setup, and that must read as no
    // verification.
    EXPECT_FALSE(LastVerificationOf(data.string(), "north"));
    write(kNorth, kMay1, BackupResult::Verified);
    write(kSouth, kMay1 + kDay, BackupResult::Different);
    write(kSouth, kMay1 + 2 * kDay, std::nullopt);
    std::string reason;
    // A backup with no record at all, for the same controller and second as the one before; it
    // must be written all the same.
    EXPECT_FALSE(backups.Write({}, kMay1 + 2 * kDay, kSouth.Fingerprint(), reason).empty());
    // Of the four backups, only North's first has a record that says verified, so it wins over the
    // three later ones.
    std::optional<Verification> last = LastVerificationOf(data.string(), "north");
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->identity.SameController(kNorth));
    EXPECT_EQ(last->time, UtcTimeText(kMay1));
    // The same data folder under another setup's name gives nothing.
    EXPECT_FALSE(LastVerificationOf(data.string(), "south"));

    // The answer moves to South once a verified record newer than North's exists.
    write(kSouth, kMay1 + 3 * kDay, BackupResult::Verified);
    last = LastVerificationOf(data.string(), "north");
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->identity.SameController(kSouth));
    std::error_code ignored;
    fs::remove_all(data, ignored);
}

// The question of the controller: asked only when the setup was verified on a controller, the
// one attached is identified, and they differ; it names both and when.
TEST(ControllerFit, AnotherControllerIsNamedWithBothAndWhen) {
    const Verification onNorth{kNorth, UtcTimeText(kMay1)};
    // A controller is known by its serial numbers, not its firmware, so an update asks nothing.
    // One serial number fewer is already another controller: Controller(230000, 1) shares its only
    // one with North and is still asked about.
    const struct {
        const char* what;
        std::optional<Verification> last;
        ControllerIdentity attached;
        bool asked;
    } cases[] = {
        {"first programming of the setup", std::nullopt, kSouth, false},
        {"attached cannot be identified", onNorth, kNoSerial, false},
        {"nothing answered", onNorth, ControllerIdentity{}, false},
        {"the same controller", onNorth, kNorth, false},
        {"the same controller, firmware updated since", onNorth,
         ControllerIdentity{ControllerIdentity::Firmware{3, 0}, kNorth.serials}, false},
        {"another controller", onNorth, kSouth, true},
        {"a splitter of it exchanged", onNorth, Controller(230000, 1), true},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> problem = OtherControllerProblem(c.last, c.attached);
        // The text that came back is part of the message, so an unexpected question can be read in
        // the failure.
        ASSERT_EQ(problem.has_value(), c.asked) << c.what << ": " << problem.value_or("");
        if (!problem)
            continue;
        EXPECT_EQ(*problem, "This setup was last verified on another Zone Controller, " +
                                kNorth.Fingerprint() + ", on " +
                                LocalTimeOfRecord(UtcTimeText(kMay1)) + "; the one attached is " +
                                c.attached.Fingerprint() + ".")
            << c.what;
    }
    // Controllers with names are named by them.
    const auto named = [](const ControllerIdentity& identity) {
        // Stands in for the caller's lookup of names and returns the whole wording for a
        // controller, fingerprint included; the problem's text takes it as it is.
        return (identity.SameController(kNorth) ? "North wing" : "South wing") + std::string(" (") +
               identity.Fingerprint() + ")";
    };
    // With value_or, a missing problem becomes an empty text that fails the searches below,
    // instead of an access to an empty optional.
    const std::string problem = OtherControllerProblem(onNorth, kSouth, named).value_or("");
    EXPECT_NE(problem.find("another Zone Controller, North wing (" + kNorth.Fingerprint() + ")"),
              std::string::npos)
        << problem;
    EXPECT_NE(problem.find("the one attached is South wing (" + kSouth.Fingerprint() + ")."),
              std::string::npos)
        << problem;
}

// The splitters the controller reports (as many as its status or serial numbers name, a
// splitter it cannot reach among them) against the setup's.
TEST(ControllerFit, SplittersOfTheSetupAgainstThoseReported) {
    // The count is that of the serial number entries, usable or not: kNoSerial has two and so does
    // not fit a setup of 3. An identity with no entries raises no problem. The word is singular
    // for a setup of 1.
    const struct {
        int setup;
        ControllerIdentity attached;
        const char* expected; // null: fits
    } cases[] = {
        {2, kNorth, nullptr},
        {3, Controller(230000, 3), nullptr},
        {3, kNorth, "This setup has 3 splitters; the Zone Controller attached reports 2."},
        {1, kNorth, "This setup has 1 splitter; the Zone Controller attached reports 2."},
        {17, Controller(230000, 1),
         "This setup has 17 splitters; the Zone Controller attached reports 1."},
        // Reported, if without a serial number to know it by.
        {3, kNoSerial, "This setup has 3 splitters; the Zone Controller attached reports 2."},
        // Nothing reported: no answer, or no splitters found (it refuses every configuration).
        {3, ControllerIdentity{}, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> problem = SplitterProblem(c.setup, c.attached);
        EXPECT_EQ(problem.value_or(""), c.expected ? c.expected : "") << c.setup;
    }
}

// The joined list is empty when all fits, and otherwise has the controller's problem before that
// of the splitters. The question and the refusal put each problem on a line of its own and end
// with their own sentence.
TEST(ControllerFit, BothProblemsInOneQuestionOrRefusal) {
    const Verification onNorth{kNorth, UtcTimeText(kMay1)};
    EXPECT_TRUE(ControllerFitProblems(onNorth, 2, kNorth).empty());
    EXPECT_TRUE(ControllerFitProblems(std::nullopt, 2, kSouth).empty());
    // South differs from North and reports 2 splitters against the setup's 3, so both problems
    // arise.
    const std::vector<std::string> problems = ControllerFitProblems(onNorth, 3, kSouth);
    // The size must be certain before the elements are indexed below.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], OtherControllerProblem(onNorth, kSouth));
    EXPECT_EQ(problems[1], SplitterProblem(3, kSouth));
    // The caller gives only the action; the function adds the words that make it a question.
    EXPECT_EQ(ControllerFitQuestion(problems, "Send it to this Zone Controller"),
              problems[0] + "\n" + problems[1] + "\nSend it to this Zone Controller all the same?");
    EXPECT_EQ(ControllerFitRefusal({problems[1]}),
              problems[1] +
                  "\nNothing was sent. Give --force to send it all the same (a controller "
                  "replaced on site).");
}
