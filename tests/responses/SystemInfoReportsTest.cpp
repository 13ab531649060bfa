/*
 * Runs the firmware, splitter status and serial number reports directly on response bodies and
 * compares the lines they write. Records start at offset 5, behind the status byte, and are 3, 4
 * and 8 bytes long in that order; they are reported only when the status is 0. A firmware record
 * carries its unit number, while the other two reports number the splitters by the position of the
 * record, from 1.
 */
#include "SystemInfoReports.h"
#include "ResponsesFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

class ReportsTest : public ResponsesTest {
protected:
    // Clearing sink makes the returned lines those of this run alone. Boxes are not cleared and
    // add up during a test.
    template <typename Report> Lines Run(Report report, const Bytes& body, int result = 1) {
        sink.lines.clear();
        EXPECT_EQ(report(Received(body).View()), result);
        return sink.lines;
    }
};

TEST_F(ReportsTest, FirmwareVersions) {
    // A record is unit, major and minor version, with unit 0 for the Zone Controller: 0, 2, 5
    // gives 02.05. Left-over bytes that do not fill a record are ignored, like the single 9 or the
    // final 0, 2.
    const struct {
        Bytes body;
        // A status other than 0 makes this report return 0; the other two return 1 in that case.
        int result;
        Lines lines;
    } cases[] = {
        {{0, 253, 6, 1, 0, 0, 2, 5, 1, 1, 3},
         1,
         {"Zone Controller Firmware version: 02.05", "Splitter Unit 1 Firmware version: 01.03"}},
        {{0, 253, 6, 1, 0, 0, 2, 5, 1, 1, 3, 9},
         1,
         {"Zone Controller Firmware version: 02.05", "Splitter Unit 1 Firmware version: 01.03"}},
        {{0, 253, 6, 1, 0, 255, 123, 0, 0, 2}, 1, {"Splitter Unit 255 Firmware version: 123.00"}},
        {{0, 253, 6, 1, 0}, 1, {}},
        {{0, 253, 6, 1, 0, 0, 2}, 1, {}},
        {{0, 253, 6, 1, 2, 0, 2, 5}, 0, {}},
        {{0, 253, 6, 1, 1, 0, 2, 5}, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(ReportFirmwareVersions, c.body, c.result), c.lines);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ReportsTest, SplitterStatusRecord) {
    // Each field takes two bits, lowest first. 0x06 is 00 00 01 10, so alarm in is 2 (ACTIVE),
    // alarm out 1 (TROUBLE) and both RS485 ports 0. 0xE4 is 11 10 01 00, which gives zones 1 to 4
    // the values 0, 1, 2 and 3.
    EXPECT_EQ(Run(ReportSplitterStatus, {0, 253, 6, 3, 0, 0, 0x06, 0xE4, 0x01}),
              (Lines{"Splitter Unit 1 Status Information is as follows",
                     "- Alarm Contact In: ACTIVE, Alarm Contact Out: TROUBLE",
                     "- RS485 In Port: NORMAL, RS485 Out Port: NORMAL",
                     "- Zone 1: NORMAL, Zone 2: MINOR SHORT, Zone 3: OPEN, Zone 4: MAJOR SHORT",
                     "- Expansion EX1: MINOR SHORT, Expansion EX2: NORMAL", ""}));
    // 0xFE gives EX1 the value 2 and EX2 the value 3; its upper four bits are set too and change
    // nothing.
    EXPECT_EQ(Run(ReportSplitterStatus, {0, 253, 6, 3, 0, 0, 0xF0, 0x00, 0xFE}),
              (Lines{"Splitter Unit 1 Status Information is as follows",
                     "- Alarm Contact In: NORMAL, Alarm Contact Out: NORMAL",
                     "- RS485 In Port: TROUBLE, RS485 Out Port: TROUBLE",
                     "- Zone 1: NORMAL, Zone 2: NORMAL, Zone 3: NORMAL, Zone 4: NORMAL",
                     "- Expansion EX1: OPEN, Expansion EX2: MAJOR SHORT", ""}));
}

TEST_F(ReportsTest, SplitterThatCouldNotBeReachedGetsOneSentence) {
    // The second record starts with 1, so one sentence replaces the block of splitter 2. Its alarm
    // byte 0x01 is decoded all the same and leaves the TROUBLE that splitter 3 shows.
    EXPECT_EQ(Run(ReportSplitterStatus,
                  {0, 253, 6, 3, 0, 0, 0, 0, 0, 1, 0x01, 0x55, 0x00, 0, 0x03, 0, 0}),
              (Lines{"Splitter Unit 1 Status Information is as follows",
                     "- Alarm Contact In: NORMAL, Alarm Contact Out: NORMAL",
                     "- RS485 In Port: NORMAL, RS485 Out Port: NORMAL",
                     "- Zone 1: NORMAL, Zone 2: NORMAL, Zone 3: NORMAL, Zone 4: NORMAL",
                     "- Expansion EX1: NORMAL, Expansion EX2: NORMAL", "",
                     "Zone Controller failed to communicate with Splitter Unit 2. No status "
                     "information available for this splitter.",
                     // Alarm value 3 has no text: the field keeps what splitter 2 set.
                     "Splitter Unit 3 Status Information is as follows",
                     "- Alarm Contact In: TROUBLE, Alarm Contact Out: NORMAL",
                     "- RS485 In Port: NORMAL, RS485 Out Port: NORMAL",
                     "- Zone 1: NORMAL, Zone 2: NORMAL, Zone 3: NORMAL, Zone 4: NORMAL",
                     "- Expansion EX1: NORMAL, Expansion EX2: NORMAL", ""}));
}

// 0x93 is 10 01 00 11 and 0xF6 is 11 11 01 10, read from the right in pairs. The texts last from
// record to record within one call and are empty until a value with a text arrives.
TEST_F(ReportsTest, UnnamedValuesKeepThePreviousSplittersText) {
    // Splitter 1: alarm in 3, RS485 in 1, RS485 out 2 (no texts yet); splitter 2 names them,
    // splitter 3 repeats the unnamed values.
    const Lines lines = Run(ReportSplitterStatus, {0, 253, 6, 3, 0, //
                                                   0, 0x93, 0, 0,   //
                                                   0, 0xF6, 0, 0,   //
                                                   0, 0x93, 0, 0});
    // A splitter takes six lines, the last one empty, so the blocks start at 0, 6 and 12.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[1], "- Alarm Contact In: , Alarm Contact Out: NORMAL");
    EXPECT_EQ(lines[2], "- RS485 In Port: , RS485 Out Port: ");
    EXPECT_EQ(lines[7], "- Alarm Contact In: ACTIVE, Alarm Contact Out: TROUBLE");
    EXPECT_EQ(lines[8], "- RS485 In Port: TROUBLE, RS485 Out Port: TROUBLE");
    EXPECT_EQ(lines[13], "- Alarm Contact In: ACTIVE, Alarm Contact Out: NORMAL");
    EXPECT_EQ(lines[14], "- RS485 In Port: TROUBLE, RS485 Out Port: TROUBLE");
}

TEST_F(ReportsTest, CutRecordGivesTheLinesWhoseFieldsArrived) {
    const Bytes full = {0, 253, 6, 3, 0, 0, 0x06, 0xE4, 0x01};
    const Lines all = Run(ReportSplitterStatus, full);
    // With one or two bytes of the record only the heading appears. The third byte brings the
    // alarm and RS485 lines, and the zone and expansion lines need the fourth.
    const struct {
        std::size_t recordBytes;
        std::size_t lines;
    } cases[] = {{1, 1}, {2, 1}, {3, 3}};
    for (const auto& c : cases) {
        const Lines lines =
            Run(ReportSplitterStatus, Bytes(full.begin(), full.begin() + 5 + c.recordBytes));
        EXPECT_EQ(lines, Lines(all.begin(), all.begin() + c.lines)) << c.recordBytes;
    }
    // A failed communication needs no status fields, so two bytes of the record are enough for the
    // sentence.
    EXPECT_EQ(Run(ReportSplitterStatus, {0, 253, 6, 3, 0, 1, 0}),
              Lines{"Zone Controller failed to communicate with Splitter Unit 1. No status "
                    "information available for this splitter."});
}

// Status 2 writes a line and shows no box, unlike the serial number report. Under status 1 or 2
// the record that follows is not reported.
TEST_F(ReportsTest, SplitterStatusByStatusCode) {
    EXPECT_EQ(Run(ReportSplitterStatus, {0, 253, 6, 3, 2, 0, 0, 0, 0}),
              Lines{"Splitter Status Result(s): No splitters were detected."});
    EXPECT_EQ(Run(ReportSplitterStatus, {0, 253, 6, 3, 1, 0, 0, 0, 0}), Lines{});
    EXPECT_EQ(Run(ReportSplitterStatus, {0, 253, 6, 3, 0}), Lines{});
    EXPECT_TRUE(Boxes().empty());
}

// A record is a signed 32-bit number, two characters and an unsigned 16-bit number, low bytes
// first: 40 E2 01 00 is 0x0001E240 = 123456, and 2A 00 is 42. Zero in either number reads Invalid.
// Bytes of FF show the signs, -1 against 65535. An incomplete record gives no line.
TEST_F(ReportsTest, SerialNumbers) {
    const struct {
        Bytes records;
        Lines lines;
    } cases[] = {
        {{0x40, 0xE2, 0x01, 0x00, 'A', 'B', 0x2A, 0x00},
         {"Splitter Unit 1 Serial Number: 123456-AB-42"}},
        {{0x40, 0xE2, 0x01, 0x00, 'A', 'B', 0x00, 0x00},
         {"Splitter Unit 1 Serial Number: Invalid"}},
        {{0, 0, 0, 0, 'A', 'B', 1, 0}, {"Splitter Unit 1 Serial Number: Invalid"}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 'x', 'y', 0xFF, 0xFF},
         {"Splitter Unit 1 Serial Number: -1-xy-65535"}},
        {{0, 0, 0, 0x80, 'A', 0xC4, 0, 1},
         {"Splitter Unit 1 Serial Number: -2147483648-A\xC4-256"}},
        {{1, 0, 0, 0, 'A', 'B', 1, 0, 2, 0, 0, 0, 'C', 'D', 2, 0, 3, 0},
         {"Splitter Unit 1 Serial Number: 1-AB-1", "Splitter Unit 2 Serial Number: 2-CD-2"}},
        {{1, 0, 0, 0, 'A', 'B', 1}, {}},
    };
    for (const auto& c : cases) {
        Bytes body = {0, 253, 6, 4, 0};
        body.insert(body.end(), c.records.begin(), c.records.end());
        EXPECT_EQ(Run(ReportSerialNumbers, body), c.lines);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ReportsTest, SerialNumbersByStatusCode) {
    EXPECT_EQ(Run(ReportSerialNumbers, {0, 253, 6, 4, 2}), Lines{});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "No splitters were detected.");
    EXPECT_EQ(Boxes()[0].icon, BoxIcon::Information);
    EXPECT_EQ(Boxes()[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(Boxes()[0].caption, kAppTitle);
    EXPECT_EQ(Run(ReportSerialNumbers, {0, 253, 6, 4, 3, 1, 0, 0, 0, 'A', 'B', 1, 0}), Lines{});
    // Still the box of the first run: status 3 adds neither a box nor a line, although a complete
    // record follows it.
    EXPECT_EQ(Boxes().size(), 1u);
}

// Each body has status 0 and one complete record, so the reports do their full work and still must
// not mark the document as modified.
TEST_F(ReportsTest, ReportsLeaveTheSetupAlone) {
    Run(ReportFirmwareVersions, {0, 253, 6, 1, 0, 0, 2, 5});
    Run(ReportSplitterStatus, {0, 253, 6, 3, 0, 0, 0, 0, 0});
    Run(ReportSerialNumbers, {0, 253, 6, 4, 0, 1, 0, 0, 0, 'A', 'B', 1, 0});
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
