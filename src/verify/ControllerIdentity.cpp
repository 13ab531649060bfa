/*
 * Builds a controller's identity from its firmware version and its splitters' serial numbers, and
 * derives the texts, the fingerprint and the comparison from it. The identity comes either from
 * facts already gathered, through IdentityFromFacts, or from query answers fed one by one to
 * CIdentityReader::Take and put together by Identity. Both ways fill the serial list up with empty
 * entries to the number of splitters, so its size can serve as the splitter count.
 */
#include "ControllerIdentity.h"

#include "ControllerFacts.h"
#include "ProtocolCodes.h"
#include "SystemInfoReports.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

bool IsValidSerial(const std::string& serial) {
    return !serial.empty() && serial != kInvalidSerial;
}

// The serial numbers' letters are 8-bit characters.
std::string Latin1ToUtf8(const std::string& text) {
    std::string utf8;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // A byte from 0x80 up becomes two: 0xE9 gives 0xC3 (0xC0 with the top two bits, 3) and
            // 0xA9 (0x80 with the low six bits, 0x29).
            utf8 += static_cast<char>(0xC0 | byte >> 6);
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

// A serial number as a part of a file name: letters, digits and '-' stay, anything else is '_',
// and so is a '-' in front (a serial number read as negative), which tools take for an option.
std::string FileNamePart(const std::string& serial) {
    std::string part = serial;
    for (char& c : part) {
        const bool plain =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
        if (!plain)
            c = '_';
    }
    if (!part.empty() && part.front() == '-')
        part.front() = '_';
    return part;
}

// FNV-1a: short and the same on every platform and in every run.
std::uint32_t ListHash(const std::vector<std::string>& serials) {
    std::uint32_t hash = 2166136261u;
    for (const std::string& serial : serials) {
        // The line break closes each serial number, so that "AB", "C" and "A", "BC" do not feed
        // the same characters to the hash. The order of the list counts as well.
        for (const char c : serial + '\n') {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
    }
    return hash;
}

std::string SplitterCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " splitter" : " splitters");
}

} // namespace

bool ControllerIdentity::IsIdentified() const {
    // One valid serial number is enough; the other splitters may be without.
    return std::any_of(serials.begin(), serials.end(), IsValidSerial);
}

std::string ControllerIdentity::FirmwareText() const {
    if (!firmware)
        return "??.??";
    char text[16];
    // Version 3, 7 is written "03.07".
    std::snprintf(text, sizeof text, "%02d.%02d", firmware->major, firmware->minor);
    return text;
}

std::string ControllerIdentity::Summary() const {
    std::string summary = "controller " + FirmwareText() + ", ";
    if (serials.empty())
        return summary + "no splitters";
    summary += SplitterCount(serials.size()) + " (";
    summary += serials.front().empty() ? "no serial number" : Latin1ToUtf8(serials.front());
    return summary + (serials.size() > 1 ? " \u2026)" : ")");
}

std::string ControllerIdentity::Description() const {
    std::string description = "controller " + FirmwareText() + ", ";
    if (serials.empty())
        return description + "no splitters";
    description += serials.size() == 1 ? "splitter " : "splitters ";
    for (std::size_t i = 0; i < serials.size(); ++i) {
        if (i > 0)
            description += ", ";
        description += serials[i].empty() ? "(no serial number)" : serials[i];
    }
    return description;
}

std::string ControllerIdentity::Fingerprint() const {
    const auto first = std::find_if(serials.begin(), serials.end(), IsValidSerial);
    if (first == serials.end())
        return kUnidentified;
    // The hash covers the whole list, empty and invalid entries included, so adding or swapping a
    // splitter changes the fingerprint even when the serial number in front stays the same.
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(ListHash(serials)));
    return FileNamePart(*first) + "_" + hash;
}

// Two unidentified controllers are never the same, even with equal lists. Otherwise the serial
// numbers must agree in number and order; the firmware is not compared, so an update leaves the
// controller the same.
bool ControllerIdentity::SameController(const ControllerIdentity& other) const {
    return IsIdentified() && other.IsIdentified() && serials == other.serials;
}

ControllerIdentity IdentityFromFacts(const CControllerFacts& facts) {
    ControllerIdentity identity;
    for (const LearnedFirmware& record : facts.firmware) {
        // Only unit 0 gives the controller's version; if several records have it, the last one
        // counts.
        if (record.unit == 0)
            identity.firmware = ControllerIdentity::Firmware{record.major, record.minor};
    }
    for (const LearnedSerialNumber& serial : facts.serialNumbers)
        identity.serials.push_back(serial.Text());
    // With two splitter states and one serial number, the second entry becomes an empty string. A
    // list that is already longer is never cut.
    if (identity.serials.size() < facts.splitterStatus.size())
        identity.serials.resize(facts.splitterStatus.size());
    return identity;
}

// Returns true when the message was one of the three answers used here, even if it held no record
// for unit 0. The length is tested before the bytes at 2 and 3 are read.
bool CIdentityReader::Take(LinkMessageView message) {
    if (!message.Has(4) || message.At(2) != MSG_TYPE_QUERY)
        return false;
    switch (message.At(3)) {
    case QRY_CODE_VERS:
        for (const LearnedFirmware& record : FirmwareRecords(message)) {
            if (record.unit == 0)
                m_firmware = ControllerIdentity::Firmware{record.major, record.minor};
        }
        return true;
    case QRY_DEV_STATES:
        m_splitters = SplitterRecordCount(message);
        return true;
    case QRY_DEV_SNUM:
        // A new answer replaces the earlier list instead of adding to it, so a repeated query does
        // not double the splitters.
        m_serials.clear();
        for (const LearnedSerialNumber& serial : SerialNumberRecords(message))
            m_serials.push_back(serial.Text());
        return true;
    default:
        return false;
    }
}

// The list is filled up here and not in Take, so the splitter states and the serial numbers may
// arrive in either order. The reader itself is left unchanged and can take further messages.
ControllerIdentity CIdentityReader::Identity() const {
    ControllerIdentity identity{m_firmware, m_serials};
    if (identity.serials.size() < static_cast<std::size_t>(m_splitters))
        identity.serials.resize(static_cast<std::size_t>(m_splitters));
    return identity;
}
