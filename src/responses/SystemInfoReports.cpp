/*
 * Turns the three System Info answers into output-list lines and records the same facts in
 * LearnedFromController(). Each report checks the length, then the status, and calls the matching
 * Start function before it adds records. The firmware and serial number reports take their records
 * from the public record functions, so other callers of those see the same values. The splitter
 * status report walks the body itself and passes one set of texts from splitter to splitter.
 */
#include "SystemInfoReports.h"

#include <cstdint>
#include <string>

#include "ControllerFacts.h"
#include "MessageBox.h"
#include "ProtocolCodes.h"
#include "ResponseOutput.h"

namespace {

// The first byte after header, type, function code and status, and so also the shortest body whose
// status can be read.
constexpr int kRecordsOffset = 5;

// Each table is indexed by a 2-bit value. A nullptr marks a value without a name: 3 for the
// alarms, 1 and 2 for the ports.
const char* const kAlarmNames[] = {"NORMAL", "TROUBLE", "ACTIVE", nullptr};
const char* const kPortNames[] = {"NORMAL", nullptr, nullptr, "TROUBLE"};
const char* const kLineNames[] = {"NORMAL", "MINOR SHORT", "OPEN", "MAJOR SHORT"};

// The ten text fields of one splitter status report. A 2-bit value without a name leaves
// its field as the previous splitter had it (empty for the first).
struct SplitterTexts {
    std::string alarmIn, alarmOut, portIn, portOut;
    std::string zone[4];
    std::string ex1, ex2;
};

// A status line of a splitter that was reached, also kept for the installation report.
void AppendDetail(const std::string& line) {
    AppendLine(line);
    LearnedFromController().AddSplitterDetail(line);
}

// Moves the field down to bits 0 and 1 and masks it, so the index always fits the four names. Byte
// 0x24 with shift 2 gives 1, TROUBLE for an alarm; with shift 4 it gives 2, which has no port name
// and leaves the field alone.
void SetField(std::string& field, const char* const (&names)[4], int byte, int shift) {
    if (const char* name = names[(byte >> shift) & 3])
        field = name;
}

// One record F, A, Z, X of `available` bytes (1 to 4) for splitter s. A cut record gives
// only the lines whose fields arrived.
void ReportSplitter(LinkMessageView message, int offset, int available, int splitter,
                    SplitterTexts& texts) {
    // A first byte of 0 means the splitter was reached. This is recorded and reported even when
    // nothing else of the record arrived.
    const bool reached = message.At(offset) == 0;
    LearnedFromController().AddSplitter(splitter, reached);
    if (reached)
        AppendLine(FormatText("Splitter Unit %0d Status Information is as follows", splitter));
    else
        AppendLine(FormatText("Zone Controller failed to communicate with Splitter Unit %d. No "
                              "status information available for this splitter.",
                              splitter));
    // The next two bytes are both read below, so a record of one or two bytes ends here.
    if (available < 3)
        return;
    const int alarms = message.At(offset + 1);
    const int lines = message.At(offset + 2);
    // The fields are updated for an unreached splitter too and only its lines are held back,
    // because a later splitter with a nameless value shows what is stored here.
    SetField(texts.alarmIn, kAlarmNames, alarms, 0);
    SetField(texts.alarmOut, kAlarmNames, alarms, 2);
    if (reached)
        AppendDetail(FormatText("- Alarm Contact In: %s, Alarm Contact Out: %s",
                                texts.alarmIn.c_str(), texts.alarmOut.c_str()));
    SetField(texts.portIn, kPortNames, alarms, 4);
    SetField(texts.portOut, kPortNames, alarms, 6);
    if (reached)
        AppendDetail(FormatText("- RS485 In Port: %s, RS485 Out Port: %s", texts.portIn.c_str(),
                                texts.portOut.c_str()));
    // The fourth byte is read next, so a three-byte record ends with the port line.
    if (available < 4)
        return;
    const int expansion = message.At(offset + 3);
    // Zone 1 is in the lowest two bits and zone 4 in the highest: 0x84 reads NORMAL, MINOR SHORT,
    // NORMAL, OPEN.
    for (int zone = 0; zone < 4; ++zone)
        SetField(texts.zone[zone], kLineNames, lines, 2 * zone);
    if (reached)
        AppendDetail(FormatText("- Zone 1: %s, Zone 2: %s, Zone 3: %s, Zone 4: %s",
                                texts.zone[0].c_str(), texts.zone[1].c_str(), texts.zone[2].c_str(),
                                texts.zone[3].c_str()));
    // Only the low four bits of this byte are used.
    SetField(texts.ex1, kLineNames, expansion, 0);
    SetField(texts.ex2, kLineNames, expansion, 2);
    if (reached) {
        AppendDetail(FormatText("- Expansion EX1: %s, Expansion EX2: %s", texts.ex1.c_str(),
                                texts.ex2.c_str()));
        // The blank line separates the splitters in the list; it goes through AppendLine, so it is
        // not kept as a splitter detail.
        AppendLine("");
    }
}

} // namespace

// With a body of 12 bytes, 7 follow the status: two records are returned and the last byte is left
// out.
std::vector<LearnedFirmware> FirmwareRecords(LinkMessageView message) {
    std::vector<LearnedFirmware> records;
    if (message.Status() != ZC_OK)
        return records;
    // Whole records of unit, major, minor; a shorter tail is ignored.
    for (int offset = kRecordsOffset; offset + 3 <= message.Length(); offset += 3)
        records.push_back({message.At(offset), message.At(offset + 1), message.At(offset + 2)});
    return records;
}

int SplitterRecordCount(LinkMessageView message) {
    if (message.Status() != ZC_OK)
        return 0;
    // Divides by the four-byte record size, rounding up: length 5 gives 0, 6 to 9 give 1, and 10
    // gives 2. This matches the number of records ReportSplitterStatus walks through.
    return (message.Length() - kRecordsOffset + 3) / 4;
}

std::vector<LearnedSerialNumber> SerialNumberRecords(LinkMessageView message) {
    std::vector<LearnedSerialNumber> records;
    if (message.Status() != ZC_OK)
        return records;
    // A record is a four-byte number, two letters and a two-byte number; a tail of fewer than
    // eight bytes is left out.
    for (int offset = kRecordsOffset; offset + 8 <= message.Length(); offset += 8) {
        // Both numbers arrive least significant byte first.
        const std::uint32_t first = static_cast<std::uint32_t>(message.At(offset)) |
                                    static_cast<std::uint32_t>(message.At(offset + 1)) << 8 |
                                    static_cast<std::uint32_t>(message.At(offset + 2)) << 16 |
                                    static_cast<std::uint32_t>(message.At(offset + 3)) << 24;
        // The bytes 34 12 (hex) give 0x1234, which is 4660.
        const int last = message.At(offset + 6) | message.At(offset + 7) << 8;
        // The message carries no splitter number: it is the record's position, counted from 1, so
        // the order of the records must be kept.
        records.push_back(
            {static_cast<int>(records.size()) + 1,
             static_cast<std::int32_t>(first),
             {static_cast<char>(message.At(offset + 4)), static_cast<char>(message.At(offset + 5))},
             last});
    }
    return records;
}

int ReportFirmwareVersions(LinkMessageView message) {
    if (!BodyHolds(message, kRecordsOffset, "ReportFirmwareVersions"))
        return 0;
    // Another status leaves before StartFirmware, so it adds no line and records nothing.
    if (message.At(BODY_OFFSET_STATUS) != ZC_OK)
        return 0;
    LearnedFromController().StartFirmware();
    for (const LearnedFirmware& record : FirmwareRecords(message)) {
        LearnedFromController().AddFirmware(record.unit, record.major, record.minor);
        // Unit 0 is the Zone Controller itself, other units are splitters. Version 3, 7 is shown
        // as 03.07.
        if (record.unit == 0)
            AppendLine(FormatText("Zone Controller Firmware version: %02d.%02d", record.major,
                                  record.minor));
        else
            AppendLine(FormatText("Splitter Unit %d Firmware version: %02d.%02d", record.unit,
                                  record.major, record.minor));
    }
    return 1;
}

int ReportSplitterStatus(LinkMessageView message) {
    if (!BodyHolds(message, kRecordsOffset, "ReportSplitterStatus"))
        return 0;
    const int status = message.At(BODY_OFFSET_STATUS);
    // This status gets its line here and then leaves through the next test. Other failures return
    // 1 without a line.
    if (status == ZC_NO_DEVICES)
        AppendLine("Splitter Status Result(s): No splitters were detected.");
    if (status != ZC_OK)
        return 1;
    LearnedFromController().StartSplitterStatus();
    // One set serves the whole message, which is what carries a text over to the next splitter;
    // the next message starts with empty texts.
    SplitterTexts texts;
    int splitter = 1;
    // The remaining length is passed on, so that a cut last record is noticed: a body of 12 bytes
    // gives 7 for the first splitter and 3 for the second.
    for (int offset = kRecordsOffset; offset < message.Length(); offset += 4, ++splitter)
        ReportSplitter(message, offset, message.Length() - offset, splitter, texts);
    return 1;
}

int ReportSerialNumbers(LinkMessageView message) {
    if (!BodyHolds(message, kRecordsOffset, "ReportSerialNumbers"))
        return 0;
    const int status = message.At(BODY_OFFSET_STATUS);
    // This answer is shown in a message box, where the splitter status report uses the output
    // list.
    if (status == ZC_NO_DEVICES)
        ShowMessageBox("No splitters were detected.", BoxIcon::Information);
    if (status != ZC_OK)
        return 1;
    LearnedFromController().StartSerialNumbers();
    for (const LearnedSerialNumber& serial : SerialNumberRecords(message)) {
        LearnedFromController().AddSerialNumber(serial.splitter, serial.first, serial.letters[0],
                                                serial.letters[1], serial.last);
        AppendLine(FormatText("Splitter Unit %d Serial Number: %s", serial.splitter,
                              serial.Text().c_str()));
    }
    return 1;
}
