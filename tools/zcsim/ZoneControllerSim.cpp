/*
 * Models the controller as a function from a request body to an answer body, with no input or
 * output of its own. Answer picks the reply by type and code; query replies are computed from
 * m_installation, and a configuration command must pass CheckConfiguration before Program keeps
 * it. m_stored holds that command in its own layout, and ConfigurationBody puts it into the
 * response's order. An empty m_stored means not programmed, and m_unprogrammed then chooses the
 * answer. Other content must have the command's full length, because it is indexed without further
 * tests.
 */
#include "ZoneControllerSim.h"

#include "FrameCodec.h"
#include "ProtocolCodes.h"

namespace {

// Configuration command layout: class, splitters, paging, timeout, limit flag, limit, then
// nine group records of ID and five codes, then the background-music count and zones.
constexpr std::size_t kCmdClass = 4;
constexpr std::size_t kCmdSplitters = 5;
constexpr std::size_t kCmdPaging = 6;
constexpr std::size_t kCmdSilence = 7;
constexpr std::size_t kCmdLimitOn = 8;
constexpr std::size_t kCmdLimit = 9;
constexpr std::size_t kCmdGroups = 10;
// Ten bytes of header and settings and 9 records of 6 bytes put the count at 10 + 54 = 64; the
// fixed length of 65 includes it, and the zones follow.
constexpr std::size_t kCmdMusicCount = 64;
constexpr std::size_t kCmdFixedLength = 65;
constexpr int kGroups = 9;
constexpr int kGroupRecord = 6;
constexpr int kFirstGroupId = 91;
constexpr int kFirstSplitterCode = 71;
// The audio class (0 A, 1 B) and zone paging (0 enabled, 1 disabled) codes the controller takes.
constexpr std::uint8_t kClassB = 1;
constexpr std::uint8_t kPagingEnabled = 0;
constexpr std::uint8_t kPagingDisabled = 1;
// Status for a maximum paging duration out of range; it has no name of its own.
constexpr std::uint8_t kBadPagingDuration = 16;
// Leaves room for the five header bytes and the closing zero that DiagnosticBody adds.
constexpr std::size_t kMaxDiagnosticText = MAX_BODY_LENGTH - 6;

} // namespace

CZoneControllerSim::CZoneControllerSim(const Installation& installation)
    : m_installation(installation) {}

// Two splitters give 4 zones in class A (0) and 8 in class B (1).
int CZoneControllerSim::ActiveZones() const {
    return 2 * m_installation.splitters * (m_installation.audioClass + 1);
}

// With two class A splitters the codes 0, 1 to 4, 71 and 72 pass; 71 stands for the first splitter
// and 0 fills an unused place.
bool CZoneControllerSim::IsZoneCode(int code) const {
    return code == 0 || (code >= 1 && code <= ActiveZones()) ||
           (code >= kFirstSplitterCode && code < kFirstSplitterCode + m_installation.splitters);
}

std::vector<std::uint8_t> CZoneControllerSim::Header(std::uint8_t type, std::uint8_t code,
                                                     std::uint8_t status) const {
    return {BODY_HEADER_0, BODY_HEADER_1, type, code, status};
}

// Type and code are the third and fourth bytes, so a shorter request is refused before they are
// read. Every path returns at least a header, and a refused configuration leaves the stored one as
// it was.
std::vector<std::uint8_t> CZoneControllerSim::Answer(const std::vector<std::uint8_t>& request) {
    if (request.size() < 4)
        return Header(MSG_TYPE_COMMAND, 0, ZC_BAD_DATA);
    const std::uint8_t type = request[BODY_OFFSET_TYPE];
    const std::uint8_t code = request[BODY_OFFSET_FCODE];
    if (type == MSG_TYPE_QUERY) {
        switch (code) {
        case QRY_CODE_VERS:
            return FirmwareVersions();
        case QRY_CODE_CFG:
            return StoredConfiguration();
        case QRY_DEV_STATES:
            return SplitterStates();
        case QRY_DEV_SNUM:
            return SerialNumbers();
        default:
            return Header(MSG_TYPE_QUERY, code, ZC_NOT_SUPPORTED);
        }
    }
    if (type == MSG_TYPE_COMMAND && code == CMD_CODE_CFG) {
        const int status = CheckConfiguration(request);
        if (status == ZC_OK)
            Program(request);
        return Header(MSG_TYPE_COMMAND, code, static_cast<std::uint8_t>(status));
    }
    return Header(MSG_TYPE_COMMAND, code, ZC_NOT_SUPPORTED);
}

std::vector<std::uint8_t> CZoneControllerSim::FirmwareVersions() const {
    std::vector<std::uint8_t> body = Header(MSG_TYPE_QUERY, QRY_CODE_VERS, ZC_OK);
    // Records of three bytes follow: device number, major, minor, with 0 for the controller
    // itself. Two splitters make 5 + 3 * 3 = 14 bytes. Without splitters the controller's record
    // still goes out, unlike the state and serial number answers.
    body.insert(body.end(), {0, m_installation.firmwareMajor, m_installation.firmwareMinor});
    for (int k = 1; k <= m_installation.splitters; ++k)
        body.insert(body.end(), {static_cast<std::uint8_t>(k), m_installation.splitterMajor,
                                 m_installation.splitterMinor});
    return body;
}

std::vector<std::uint8_t> CZoneControllerSim::SplitterStates() const {
    if (m_installation.splitters == 0)
        return Header(MSG_TYPE_QUERY, QRY_DEV_STATES, ZC_NO_DEVICES);
    std::vector<std::uint8_t> body = Header(MSG_TYPE_QUERY, QRY_DEV_STATES, ZC_OK);
    for (int k = 1; k <= m_installation.splitters; ++k) {
        // The byte is 1 for the splitter that does not answer and 0 for the others.
        const std::uint8_t reached = k == m_installation.unreachableSplitter ? 1 : 0;
        body.insert(body.end(), {reached, 0, 0, 0});
    }
    return body;
}

std::vector<std::uint8_t> CZoneControllerSim::SerialNumbers() const {
    if (m_installation.splitters == 0)
        return Header(MSG_TYPE_QUERY, QRY_DEV_SNUM, ZC_NO_DEVICES);
    std::vector<std::uint8_t> body = Header(MSG_TYPE_QUERY, QRY_DEV_SNUM, ZC_OK);
    for (int k = 1; k <= m_installation.splitters; ++k) {
        // Splitter 1 on base 230000 has 230001, hex 038271, sent low byte first as 71 82 03 00,
        // then Q and R, then 101 as 65 00.
        const std::uint32_t first = static_cast<std::uint32_t>(m_installation.serialBase + k);
        const std::uint16_t last = static_cast<std::uint16_t>(100 + k);
        body.insert(body.end(),
                    {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(first >> 8),
                     static_cast<std::uint8_t>(first >> 16), static_cast<std::uint8_t>(first >> 24),
                     'Q', 'R', static_cast<std::uint8_t>(last),
                     static_cast<std::uint8_t>(last >> 8)});
    }
    return body;
}

std::vector<std::uint8_t> CZoneControllerSim::StoredConfiguration() const {
    std::vector<std::uint8_t> body = ConfigurationBody();
    // A controller that finds no splitters says so whatever it holds.
    if (m_installation.splitters == 0)
        body[BODY_OFFSET_STATUS] = ZC_NO_DEVICES;
    return body;
}

std::vector<std::uint8_t> CZoneControllerSim::ConfigurationBody() const {
    std::vector<std::uint8_t> body;
    if (m_stored.empty()) {
        if (m_unprogrammed == Unprogrammed::NoSplitters) {
            // A blank controller that has never seen its splitters: class 255, none found.
            body = Header(MSG_TYPE_QUERY, QRY_CODE_CFG, ZC_NO_DEVICES);
            // Class and count, 54 group bytes and five more make 66 bytes. The last five are music
            // count, paging, silence, limit flag and limit, in the order of the stored answer
            // below.
            body.insert(body.end(), {255, 0});
            body.resize(body.size() + kGroups * kGroupRecord, 0);
            body.insert(body.end(), {0, 0, 0, 0, 0});
            return body;
        }
        body = Header(MSG_TYPE_QUERY, QRY_CODE_CFG, ZC_NOT_PROGRAMMED);
        body.insert(body.end(), {static_cast<std::uint8_t>(m_installation.audioClass),
                                 static_cast<std::uint8_t>(m_installation.splitters)});
        for (int g = 0; g < kGroups; ++g) {
            body.push_back(static_cast<std::uint8_t>(kFirstGroupId + g));
            body.insert(body.end(), 5, 0);
        }
        body.insert(body.end(), {0, kPagingEnabled, 10, 0, 1});
        return body;
    }
    // The response carries the same settings as the command, in its own order.
    body = Header(MSG_TYPE_QUERY, QRY_CODE_CFG, ZC_OK);
    body.push_back(m_stored[kCmdClass]);
    body.push_back(m_stored[kCmdSplitters]);
    // Copies the 54 group bytes; the next line adds the music count and its zones. The four
    // settings after them move back one byte per zone, so a reader needs the count to find them.
    body.insert(body.end(), m_stored.begin() + kCmdGroups, m_stored.begin() + kCmdMusicCount);
    body.insert(body.end(), m_stored.begin() + kCmdMusicCount, m_stored.end());
    body.push_back(m_stored[kCmdPaging]);
    body.push_back(m_stored[kCmdSilence]);
    body.push_back(m_stored[kCmdLimitOn]);
    body.push_back(m_stored[kCmdLimit]);
    return body;
}

// The order of the tests decides which status a command with several faults gets: class and
// splitter count come before groups, music zones and the timing values.
int CZoneControllerSim::CheckConfiguration(const std::vector<std::uint8_t>& command) const {
    // With no splitter to program, every configuration is answered alike.
    if (m_installation.splitters == 0)
        return ZC_NO_DEVICES;
    // The size test stands first because the count at index 64 can be read only from 65 bytes on.
    // A command with two music zones must have exactly 67 bytes.
    if (command.size() < kCmdFixedLength ||
        command.size() != kCmdFixedLength + command[kCmdMusicCount] || command[kCmdClass] > kClassB)
        return ZC_BAD_DATA;
    const bool classWrong = command[kCmdClass] != m_installation.audioClass;
    const bool countWrong = command[kCmdSplitters] != m_installation.splitters;
    // Both wrong at once has a status of its own, so this test must precede the single ones.
    if (classWrong && countWrong)
        return ZC_SYS_CFG_PROB;
    if (classWrong)
        return ZC_CLASS_MISMATCH;
    if (countWrong)
        return ZC_NUM_DEVICES_MISMATCH;
    for (int g = 0; g < kGroups; ++g) {
        const std::size_t record = kCmdGroups + static_cast<std::size_t>(g * kGroupRecord);
        if (command[record] != kFirstGroupId + g)
            return ZC_BAD_DATA;
        for (int c = 1; c < kGroupRecord; ++c)
            if (!IsZoneCode(command[record + static_cast<std::size_t>(c)]))
                return ZC_BAD_DATA;
    }
    int previous = 0;
    // Starting from 0 and demanding a larger zone each time refuses zone 0, duplicates and falling
    // order in one test: 1, 3 passes and 3, 3 does not.
    for (std::size_t i = kCmdFixedLength; i < command.size(); ++i) {
        const int zone = command[i];
        if (zone <= previous || zone > ActiveZones())
            return ZC_BAD_DATA;
        previous = zone;
    }
    if (command[kCmdSilence] < 3 || command[kCmdSilence] > 30)
        return ZC_SILENCE_TMOUT_PRB;
    if (command[kCmdPaging] > kPagingDisabled)
        return ZC_ZONE_PMODE_PRB;
    if (command[kCmdLimitOn] > 1)
        return ZC_BAD_DATA;
    // The limit must be in range even when its flag is 0.
    if (command[kCmdLimit] < 1 || command[kCmdLimit] > 60)
        return kBadPagingDuration;
    return ZC_OK;
}

// Makes no check itself. The stored copy is altered after the caller's check, so the answer is
// still ZC_OK while later queries return the changed field.
void CZoneControllerSim::Program(const std::vector<std::uint8_t>& command) {
    m_stored = command;
    Alter(m_stored);
}

bool CZoneControllerSim::ParseStoredField(const std::string& name, StoredField* field) {
    const struct {
        const char* name;
        StoredField field;
    } names[] = {{"off", StoredField::None},
                 {"silence", StoredField::Silence},
                 {"duration", StoredField::Duration},
                 {"paging", StoredField::Paging},
                 {"zone", StoredField::Zone}};
    for (const auto& entry : names) {
        if (name == entry.name) {
            *field = entry.field;
            return true;
        }
    }
    return false;
}

// Another valid value, so the stored configuration still reads back without a complaint.
void CZoneControllerSim::Alter(std::vector<std::uint8_t>& command) const {
    switch (m_storeDiffers) {
    case StoredField::None:
        break;
    case StoredField::Silence:
        // Steps up by one and wraps within the range the check allows: 10 becomes 11 and 30
        // becomes 3.
        command[kCmdSilence] = command[kCmdSilence] < 30 ? command[kCmdSilence] + 1 : 3;
        break;
    case StoredField::Duration:
        command[kCmdLimit] = command[kCmdLimit] < 60 ? command[kCmdLimit] + 1 : 1;
        break;
    case StoredField::Paging:
        command[kCmdPaging] =
            command[kCmdPaging] == kPagingEnabled ? kPagingDisabled : kPagingEnabled;
        break;
    case StoredField::Zone: {
        std::uint8_t& code = command[kCmdGroups + 1];
        // 71 is valid in every configuration that passed the check, since at least one splitter is
        // installed then; where it is already set, 0 is the different value.
        code = code == kFirstSplitterCode ? 0 : kFirstSplitterCode;
        break;
    }
    }
}

void CZoneControllerSim::Unprogram(Unprogrammed mode) {
    m_stored.clear();
    m_unprogrammed = mode;
}

// Built in the command layout, because Program stores it like a received command. Silence 10,
// limit on and limit 5 lie within the ranges CheckConfiguration accepts.
std::vector<std::uint8_t> CZoneControllerSim::SampleConfiguration() const {
    std::vector<std::uint8_t> body = {BODY_HEADER_0,
                                      BODY_HEADER_1,
                                      MSG_TYPE_COMMAND,
                                      CMD_CODE_CFG,
                                      static_cast<std::uint8_t>(m_installation.audioClass),
                                      static_cast<std::uint8_t>(m_installation.splitters),
                                      kPagingEnabled,
                                      10,
                                      1,
                                      5};
    // Group 91 + g pages zone g + 1 where the installation has it.
    for (int g = 0; g < kGroups; ++g) {
        // With 4 zones, groups 91 to 94 get zones 1 to 4 and groups 95 to 99 get 0.
        body.push_back(static_cast<std::uint8_t>(kFirstGroupId + g));
        body.push_back(static_cast<std::uint8_t>(g < ActiveZones() ? g + 1 : 0));
        body.insert(body.end(), 4, 0);
    }
    // Without zones the count is 0 and no zone byte follows, so the length still equals the fixed
    // part plus the count.
    const bool music = ActiveZones() > 0;
    body.push_back(music ? 1 : 0);
    if (music)
        body.push_back(1);
    return body;
}

std::vector<std::uint8_t> CZoneControllerSim::DiagnosticBody(const std::string& text) {
    std::vector<std::uint8_t> body = {BODY_HEADER_0, BODY_HEADER_1, MSG_TYPE_DIAGNOSTIC,
                                      DBG_CODE_LVL1, 0};
    // Longer text is cut so that the body does not exceed MAX_BODY_LENGTH.
    const std::string cut = text.substr(0, kMaxDiagnosticText);
    body.insert(body.end(), cut.begin(), cut.end());
    body.push_back(0);
    return body;
}
