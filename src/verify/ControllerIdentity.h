#pragma once

#include "LinkMessage.h"

#include <optional>
#include <string>
#include <vector>

class CControllerFacts;

// Which Zone Controller this is. The controller has no serial number of its own on the wire;
// its splitters do. So a controller is known by its firmware version and the serial numbers of
// its splitters in their order. Two answers from the same installation give the same
// fingerprint, which names that controller's files.
struct ControllerIdentity {
    struct Firmware {
        int major = 0;
        int minor = 0;
        bool operator==(const Firmware&) const = default;
    };

    // Unknown until the controller has answered Firmware Versions.
    std::optional<Firmware> firmware;
    // The serial numbers in splitter order as the reports show them ("123456-AB-42"),
    // "Invalid" for one with a zero part and "" for a splitter the controller reported in
    // Splitter Status but gave no serial number for.
    std::vector<std::string> serials;

    // At least one valid serial number: enough to tell this controller from another.
    bool IsIdentified() const;
    // "02.05", "102.05", or "??.??" while unknown.
    std::string FirmwareText() const;
    // For the port pane and pxcctl, in UTF-8: "controller 02.05, 3 splitters (230001-QR-101
    // …)"; "controller 02.05, no splitters" when there are none.
    std::string Summary() const;
    // Every splitter, in 8-bit text like the reports, for the log and the report: "controller
    // 02.05, splitters 230001-QR-101, 230002-QR-101, Invalid"; a missing serial number reads
    // "(no serial number)".
    std::string Description() const;
    // For file and folder names: the first valid serial number and a hash of the whole list,
    // "230001-QR-101_5f3e9a12"; "unidentified" when IsIdentified() is false. The firmware
    // does not take part: a firmware update leaves the controller what it was.
    std::string Fingerprint() const;
    // The same installation: both identified and the same serial numbers in the same order.
    bool SameController(const ControllerIdentity& other) const;

    bool operator==(const ControllerIdentity&) const = default;
};

inline constexpr const char* kUnidentified = "unidentified";
// The serial number of a splitter whose number has a zero part, as the reports write it.
inline constexpr const char* kInvalidSerial = "Invalid";

// What the System Info reports of this run say: the controller's firmware version (unit 0),
// the serial numbers, and as many splitters as the larger of the serial numbers and the
// splitter status reports name.
ControllerIdentity IdentityFromFacts(const CControllerFacts& facts);

// The same from the answers themselves, as they arrive, before anything else handles them:
// identification on connect and pxcctl read them this way.
class CIdentityReader {
public:
    // Takes an answer to Firmware Versions, Splitter Status or Splitter Serial Numbers; true
    // when it was one (whatever its status), false for any other message.
    bool Take(LinkMessageView message);
    ControllerIdentity Identity() const;

private:
    std::optional<ControllerIdentity::Firmware> m_firmware;
    std::vector<std::string> m_serials;
    int m_splitters = 0; // as many as Splitter Status reported
};
