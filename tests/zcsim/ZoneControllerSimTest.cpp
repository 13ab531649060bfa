/*
 * Drives the simulated Zone Controller directly with message bodies, without frames or a port.
 * Answer takes a request and returns the response body, whose fifth byte is a status;
 * CheckConfiguration gives the status a configuration would get without storing it. Most tests
 * start from Make, which describes the installation, and Command, a valid configuration for two
 * splitters of class 1, and then change single bytes. A configuration stored by one call is read
 * back by a later query, so the order of calls on one simulator matters.
 */
#include "ZoneControllerSim.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Installation = CZoneControllerSim::Installation;

Installation Make(int splitters, int audioClass) {
    Installation inst;
    inst.splitters = splitters;
    inst.audioClass = audioClass;
    return inst;
}

// A configuration command for 2 CLASS_B splitters (8 zones, splitter codes 71 and 72).
Bytes Command() {
    // After the four header bytes: class 1, 2 splitters, paging mode 0, silence timeout 10, limit
    // flag 1, duration 5. They sit at offsets 4 to 9.
    Bytes body = {0x00, 0xFD, 0x05, 0x05, 1, 2, 0, 10, 1, 5};
    // Nine groups of six bytes fill offsets 10 to 63: the group ID from 91 to 99, then five code
    // slots, with zeros in the unused ones.
    for (int g = 0; g < 9; ++g)
        body.insert(body.end(), {static_cast<std::uint8_t>(91 + g), 1, 8, 72, 0, 0});
    // Background music at offsets 64 to 66: a count of two, then zones 3 and 8 in ascending order.
    body.insert(body.end(), {2, 3, 8});
    return body;
}

} // namespace

TEST(ZoneControllerSimTest, AnswersFirmwareVersionsForControllerAndEverySplitter) {
    CZoneControllerSim sim(Make(3, 0));
    // After status 0 come three bytes per device: its number, then two version bytes. The
    // controller is device 0, so three splitters make four records.
    EXPECT_EQ(sim.Answer({0x00, 0xFD, 0x06, 0x01}),
              (Bytes{0x00, 0xFD, 0x06, 0x01, 0x00, 0, 2, 5, 1, 1, 3, 2, 1, 3, 3, 1, 3}));
}

TEST(ZoneControllerSimTest, AnswersSplitterStatesWithTheUnreachableOneFlagged) {
    Installation inst = Make(2, 0);
    // Splitters count from 1, so this is the second one. Each has a four-byte record, and the 1
    // opens the second record.
    inst.unreachableSplitter = 2;
    CZoneControllerSim sim(inst);
    EXPECT_EQ(sim.Answer({0x00, 0xFD, 0x06, 0x03}),
              (Bytes{0x00, 0xFD, 0x06, 0x03, 0x00, 0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(ZoneControllerSimTest, AnswersSerialNumbersAsLittleEndianRecords) {
    CZoneControllerSim sim(Make(1, 0));
    const Bytes answer = sim.Answer({0x00, 0xFD, 0x06, 0x04});
    ASSERT_EQ(answer.size(), 13u);
    // The cast comes before the shift by 24 so that a high byte of 0x80 or more cannot overflow a
    // signed int. Here the bytes 71 82 03 00 give 230001.
    const std::uint32_t first =
        answer[5] | answer[6] << 8 | answer[7] << 16 | static_cast<std::uint32_t>(answer[8]) << 24;
    EXPECT_EQ(first, 230001u);
    EXPECT_EQ(answer[9], 'Q');
    EXPECT_EQ(answer[10], 'R');
    EXPECT_EQ(answer[11] | answer[12] << 8, 101);
}

TEST(ZoneControllerSimTest, WithoutSplittersStatesAndSerialsSayNoDevices) {
    CZoneControllerSim sim(Make(0, 0));
    EXPECT_EQ(sim.Answer({0x00, 0xFD, 0x06, 0x03}), (Bytes{0x00, 0xFD, 0x06, 0x03, 2}));
    EXPECT_EQ(sim.Answer({0x00, 0xFD, 0x06, 0x04}), (Bytes{0x00, 0xFD, 0x06, 0x04, 2}));
}

// "No devices" for every configuration command, whatever its class, count or shape, and for
// the query, programmed or not; nothing is stored.
TEST(ZoneControllerSimTest, WithoutSplittersEveryConfigurationSaysNoDevices) {
    const Bytes query = {0x00, 0xFD, 0x06, 0x02, 0x01};
    for (int audioClass = 0; audioClass <= 1; ++audioClass) {
        CZoneControllerSim sim(Make(0, audioClass));
        // Agrees with the installation in class and count, so a mismatch cannot be what refuses
        // it.
        Bytes matching = Command();
        matching[4] = static_cast<std::uint8_t>(audioClass);
        matching[5] = 0;
        Bytes otherClass = Command();
        otherClass[4] = static_cast<std::uint8_t>(1 - audioClass);
        Bytes shortBody = Command();
        shortBody.resize(40);
        // The empty body also gets 2, so the check for splitters has to come before those for
        // length, class and count.
        for (const Bytes& command : {Command(), matching, otherClass, shortBody, Bytes{}})
            EXPECT_EQ(sim.CheckConfiguration(command), 2) << "class " << audioClass;
        EXPECT_EQ(sim.Answer(Command()), (Bytes{0x00, 0xFD, 0x05, 0x05, 2}));
        EXPECT_FALSE(sim.IsProgrammed());
        Bytes answer = sim.Answer(query);
        // Seven leading bytes, nine groups of six, a music count of zero and four settings: 7 + 54
        // + 1 + 4 = 66.
        ASSERT_EQ(answer.size(), 66u);
        EXPECT_EQ(answer[4], 2);
        EXPECT_EQ(answer[5], audioClass);
        EXPECT_EQ(answer[6], 0);
        // Programmed before its splitters went (zcsim --programmed).
        sim.Program(sim.SampleConfiguration());
        answer = sim.Answer(query);
        // Not an exact size: the sample may list music zones, and each adds a byte. The status and
        // count still follow the installation, not what is stored.
        ASSERT_GE(answer.size(), 66u);
        EXPECT_EQ(answer[4], 2);
        EXPECT_EQ(answer[6], 0);
    }
}

// The request's four header bytes come back with status 1, for an unknown query code and an
// unknown configuration code alike.
TEST(ZoneControllerSimTest, UnknownRequestsAreAnsweredNotSupported) {
    CZoneControllerSim sim(Make(2, 0));
    EXPECT_EQ(sim.Answer({0x00, 0xFD, 0x06, 0x09}), (Bytes{0x00, 0xFD, 0x06, 0x09, 1}));
    EXPECT_EQ(sim.Answer({0x00, 0xFD, 0x05, 0x06}), (Bytes{0x00, 0xFD, 0x05, 0x06, 1}));
}

TEST(ZoneControllerSimTest, NeverProgrammedQueryAnswers12OrNoSplittersWith255And0) {
    CZoneControllerSim sim(Make(2, 1));
    Bytes answer = sim.Answer({0x00, 0xFD, 0x06, 0x02, 0x01});
    ASSERT_EQ(answer.size(), 66u);
    EXPECT_EQ(answer[4], 12);
    EXPECT_EQ(answer[5], 1);
    EXPECT_EQ(answer[6], 2);
    EXPECT_EQ(answer[7], 91);
    EXPECT_EQ(answer[61], 0);
    // The other unprogrammed state: the query now hides the two installed splitters and answers
    // with class 255 and count 0.
    sim.Unprogram(CZoneControllerSim::Unprogrammed::NoSplitters);
    answer = sim.Answer({0x00, 0xFD, 0x06, 0x02, 0x01});
    ASSERT_EQ(answer.size(), 66u);
    EXPECT_EQ(answer[4], 2);
    EXPECT_EQ(answer[5], 255);
    EXPECT_EQ(answer[6], 0);
}

TEST(ZoneControllerSimTest, ValidConfigurationIsStoredAndReturnedInTheResponseLayout) {
    CZoneControllerSim sim(Make(2, 1));
    EXPECT_EQ(sim.Answer(Command()), (Bytes{0x00, 0xFD, 0x05, 0x05, 0}));
    const Bytes answer = sim.Answer({0x00, 0xFD, 0x06, 0x02, 0x01});
    // The two bytes beyond 66 are the background music zones 3 and 8.
    ASSERT_EQ(answer.size(), 66u + 2u);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 7), (Bytes{0x00, 0xFD, 0x06, 0x02, 0, 1, 2}));
    EXPECT_EQ(Bytes(answer.begin() + 7, answer.begin() + 13), (Bytes{91, 1, 8, 72, 0, 0}));
    // The ninth group starts at 7 + 8 * 6 = 55.
    EXPECT_EQ(Bytes(answer.begin() + 55, answer.begin() + 61), (Bytes{99, 1, 8, 72, 0, 0}));
    // The settings from command offsets 6 to 9 come last in the response, after the music zones.
    EXPECT_EQ(Bytes(answer.begin() + 61, answer.end()), (Bytes{2, 3, 8, 0, 10, 1, 5}));
}

TEST(ZoneControllerSimTest, ConfigurationCommandIsCheckedAgainstTheInstallation) {
    const struct {
        const char* what;
        // Offset into Command(); 0 leaves the command unchanged, as in the "valid" case.
        std::size_t offset;
        std::uint8_t value;
        int status;
    } cases[] = {
        {"valid", 0, 0x00, 0},
        {"class mismatch", 4, 0, 4},
        {"splitter count mismatch", 5, 3, 5},
        {"unknown class code", 4, 2, 3},
        {"group ID out of order", 16, 93, 3},
        {"zone beyond the installation", 11, 9, 3},
        {"splitter code beyond the installation", 12, 73, 3},
        {"zone code 70", 12, 70, 3},
        {"music zone beyond the installation", 66, 9, 3},
        {"music zones not ascending", 65, 8, 3},
        {"limit flag 2", 8, 2, 3},
        {"silence timeout 2", 7, 2, 14},
        {"silence timeout 31", 7, 31, 14},
        {"silence timeout 30", 7, 30, 0},
        {"paging mode 2", 6, 2, 15},
        {"paging disabled", 6, 1, 0},
        {"duration 0", 9, 0, 16},
        {"duration 61", 9, 61, 16},
        {"duration 60", 9, 60, 0},
    };
    for (const auto& c : cases) {
        CZoneControllerSim sim(Make(2, 1));
        Bytes command = Command();
        if (c.offset)
            command[c.offset] = c.value;
        EXPECT_EQ(sim.CheckConfiguration(command), c.status) << c.what;
    }
    CZoneControllerSim sim(Make(2, 1));
    // Both class and splitter count are wrong, which has a status of its own, 9, instead of 4 or
    // 5.
    Bytes both = Command();
    both[4] = 0;
    both[5] = 5;
    EXPECT_EQ(sim.CheckConfiguration(both), 9);
    Bytes shortBody = Command();
    // The music count still says two but one zone is left, so the body is too short for its own
    // count.
    shortBody.pop_back();
    EXPECT_EQ(sim.CheckConfiguration(shortBody), 3);
    const Bytes full = Command();
    // Forty bytes end after the fifth group: 10 + 5 * 6. The check must stop there and not read
    // past the end.
    EXPECT_EQ(sim.CheckConfiguration(Bytes(full.begin(), full.begin() + 40)), 3);
}

TEST(ZoneControllerSimTest, RejectedConfigurationLeavesTheStoredOneInPlace) {
    CZoneControllerSim sim(Make(2, 1));
    ASSERT_EQ(sim.Answer(Command()), (Bytes{0x00, 0xFD, 0x05, 0x05, 0}));
    Bytes bad = Command();
    bad[9] = 0;
    // A valid change beside the invalid duration. It would show at response offset 8 if any part
    // of the rejected command were stored; the old zone 1 must still be there.
    bad[11] = 5;
    EXPECT_EQ(sim.Answer(bad), (Bytes{0x00, 0xFD, 0x05, 0x05, 16}));
    EXPECT_EQ(sim.Answer({0x00, 0xFD, 0x06, 0x02, 0x01})[8], 1);
}

TEST(ZoneControllerSimTest, SampleConfigurationIsValidForEveryInstallation) {
    // Starts at 1 because an installation without splitters answers 2 to any configuration.
    for (int splitters = 1; splitters <= 17; ++splitters)
        for (int audioClass = 0; audioClass <= 1; ++audioClass) {
            CZoneControllerSim sim(Make(splitters, audioClass));
            EXPECT_EQ(sim.CheckConfiguration(sim.SampleConfiguration()), 0)
                << splitters << " splitters, class " << audioClass;
        }
}

TEST(ZoneControllerSimTest, AStoreThatDiffersChangesOneFieldToAnotherValidValue) {
    using Field = CZoneControllerSim::StoredField;
    const Bytes query = {0x00, 0xFD, 0x06, 0x02, 0x01};
    CZoneControllerSim faithful(Make(2, 1));
    faithful.Answer(Command());
    // The faithful simulator's response is the baseline; the cases below change one byte of it and
    // compare the whole, so a second altered field would fail too.
    const Bytes sent = faithful.Answer(query);
    // Offsets in the response: group 91's first code at 8; paging, silence, in force and
    // duration after the two background-music zones.
    const struct {
        const char* name;
        std::size_t offset;
        std::uint8_t stored;
    } cases[] = {{"silence", 65, 11}, {"duration", 67, 6}, {"paging", 64, 1}, {"zone", 8, 71}};
    for (const auto& c : cases) {
        CZoneControllerSim sim(Make(2, 1));
        Field field{};
        ASSERT_TRUE(CZoneControllerSim::ParseStoredField(c.name, &field)) << c.name;
        sim.SetStoreDiffers(field);
        // The command is still acknowledged with 0, so only reading the configuration back reveals
        // the difference.
        EXPECT_EQ(sim.Answer(Command()), (Bytes{0x00, 0xFD, 0x05, 0x05, 0})) << c.name;
        Bytes expected = sent;
        // The stored values are near but valid: silence 10 becomes 11, duration 5 becomes 6,
        // paging 0 becomes 1, and zone 1 becomes splitter code 71.
        expected[c.offset] = c.stored;
        EXPECT_EQ(sim.Answer(query), expected) << c.name;
        EXPECT_EQ(sim.CheckConfiguration(Command()), 0) << c.name;
    }
    // Starts at a value other than None, so that the check proves "off" was written to it.
    Field field = Field::Zone;
    EXPECT_TRUE(CZoneControllerSim::ParseStoredField("off", &field));
    EXPECT_EQ(field, Field::None);
    EXPECT_FALSE(CZoneControllerSim::ParseStoredField("labels", &field));
}
