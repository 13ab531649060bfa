/*
 * Feeds hand-built controller messages through ProcessIncomming and checks what the run's record
 * of learned facts holds afterwards. The tests read the same shared record that the message
 * handling fills, so the fixture empties it before and after each test. Several messages in a row
 * within one test show when a later one replaces what was learned and when it leaves it alone.
 */
#include "ControllerFacts.h"
#include "Dispatcher.h"
#include "ResponsesFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The reports and the verdicts fill the run's record as they arrive.
class ControllerFactsTest : public ResponsesTest {
protected:
    void SetUp() override {
        ResponsesTest::SetUp();
        LearnedFromController().Clear();
    }
    void TearDown() override {
        LearnedFromController().Clear();
        ResponsesTest::TearDown();
    }
    // Kept as one expression, so that a temporary returned by Received lives until the call that
    // reads its view has ended.
    static void Receive(const Bytes& body) { ProcessIncomming(Received(body).View()); }
    static const CControllerFacts& Facts() { return LearnedFromController(); }
};

TEST_F(ControllerFactsTest, FirmwareVersionsOfTheLastReport) {
    // After a status byte of 0 come triples of unit, major and minor: 0 2 5, 1 1 3 and 2 1 4.
    Receive({0, 253, 6, 1, 0, 0, 2, 5, 1, 1, 3, 2, 1, 4});
    ASSERT_EQ(Facts().firmware.size(), 3u);
    EXPECT_EQ(Facts().firmware[0].unit, 0);
    EXPECT_EQ(Facts().firmware[0].major, 2);
    EXPECT_EQ(Facts().firmware[2].minor, 4);
    EXPECT_NE(Facts().firmwareTime, 0);
    // A single triple this time: the size drops from 3 to 1, so an accepted report replaces the
    // list instead of adding to it.
    Receive({0, 253, 6, 1, 0, 0, 3, 0});
    ASSERT_EQ(Facts().firmware.size(), 1u);
    EXPECT_EQ(Facts().firmware[0].major, 3);
    // A report the controller refused keeps what the last one said.
    Receive({0, 253, 6, 1, 2, 0, 9, 9});
    ASSERT_EQ(Facts().firmware.size(), 1u);
    EXPECT_EQ(Facts().firmware[0].major, 3);
}

TEST_F(ControllerFactsTest, SerialNumbersWhetherValidOrNot) {
    // Each record is eight bytes, numbers low byte first: 40 E2 01 00 is 0x0001E240 = 123456, then
    // two letters, then 2A 00 = 42. The second record ends in 0; it is kept but does not count as
    // valid.
    Receive({0,    253,  6,    4, 0, 0x40, 0xE2, 0x01, 0x00, 'A', 'B',
             0x2A, 0x00, 0x01, 0, 0, 0,    'C',  'D',  0,    0});
    ASSERT_EQ(Facts().serialNumbers.size(), 2u);
    const LearnedSerialNumber& first = Facts().serialNumbers[0];
    EXPECT_EQ(first.splitter, 1);
    EXPECT_EQ(first.first, 123456);
    EXPECT_EQ(first.letters[0], 'A');
    EXPECT_EQ(first.letters[1], 'B');
    EXPECT_EQ(first.last, 42);
    EXPECT_TRUE(first.IsValid());
    EXPECT_FALSE(Facts().serialNumbers[1].IsValid());
}

TEST_F(ControllerFactsTest, SplitterStatusLinesAndUnreachedSplitters) {
    // Zones take two bits each from the low end: 0xE4 is 11 10 01 00, so zones 1 to 4 read 0, 1,
    // 2, 3.
    Receive({0, 253, 6, 3, 0, 0, 0x06, 0xE4, 0x01, 1, 0, 0, 0, 0, 0});
    const auto& status = Facts().splitterStatus;
    ASSERT_EQ(status.size(), 3u);
    EXPECT_TRUE(status[0].reached);
    EXPECT_EQ(status[0].details,
              (std::vector<std::string>{
                  "Alarm Contact In: ACTIVE, Alarm Contact Out: TROUBLE",
                  "RS485 In Port: NORMAL, RS485 Out Port: NORMAL",
                  "Zone 1: NORMAL, Zone 2: MINOR SHORT, Zone 3: OPEN, Zone 4: MAJOR SHORT",
                  "Expansion EX1: MINOR SHORT, Expansion EX2: NORMAL"}));
    EXPECT_FALSE(status[1].reached);
    EXPECT_TRUE(status[1].details.empty());
    // The third record was cut after its first byte: reached, but nothing more arrived.
    EXPECT_TRUE(status[2].reached);
    EXPECT_TRUE(status[2].details.empty());
}

TEST_F(ControllerFactsTest, VerdictsOfSendConfiguration) {
    EXPECT_TRUE(Facts().IsEmpty());
    // The fifth byte selects the verdict: 4 is the wiring mismatch, 0 is success, 12 has none.
    Receive({0, 253, 5, 5, 4});
    ASSERT_TRUE(Facts().hasSend);
    EXPECT_EQ(Facts().lastSend.command, "Send Configuration");
    EXPECT_FALSE(Facts().lastSend.succeeded);
    EXPECT_EQ(Facts().lastSend.result,
              "Detected an Audio Class of wiring mismatch. Unable to program the Zone Controller.");
    Receive({0, 253, 5, 5, 0});
    EXPECT_TRUE(Facts().lastSend.succeeded);
    EXPECT_EQ(Facts().lastSend.result, "Zone Controller was successfully programmed.");
    // A status without a verdict shows nothing and is not a result either.
    Receive({0, 253, 5, 5, 12});
    EXPECT_EQ(Facts().lastSend.result, "Zone Controller was successfully programmed.");
    EXPECT_FALSE(Facts().IsEmpty());
}

} // namespace
