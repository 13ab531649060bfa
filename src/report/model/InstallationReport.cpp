/*
 * Turns a setup, and whatever was learned from the controller, into titled sections of text rows.
 * A builder lives for a single call: its constructor fixes a clamped splitter count and a zone
 * count, and the section methods use them to judge zone codes and to list zones. Four sections
 * about the setup come first in each report; those about the controller follow, depending on which
 * facts are there. The free functions at the end format times, labels and number lists, and choose
 * which source describes the controller.
 */
#include "InstallationReport.h"

#include "ControllerFacts.h"
#include "ControllerIdentity.h"
#include "Installation.h"
#include "PlatformFiles.h"
#include "ResponseOutput.h"
#include "pxcconfigDoc.h"

#include <algorithm>

namespace {

using Row = std::vector<ReportCell>;

// Leaving the headings empty marks the section as caption and value rows. The relative widths 2
// and 5 give the value five sevenths of the width.
ReportSection List(std::string title) {
    return {std::move(title), {}, {2, 5}, {}, false};
}

// The encoding applies to the value alone. The caption keeps Latin1, so the system's multibyte
// text must go into the value.
Row Pair(std::string caption, std::string value, TextEncoding encoding = TextEncoding::Latin1) {
    return {{std::move(caption)}, {std::move(value), encoding}};
}

// Only 1 takes the singular, so 0 gives "0 seconds" and 1 gives "1 second".
std::string Plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Both limits count as inside. The result is a suffix with its own leading space, so callers
// append it without a test: 12 against 1 to 10 gives " (outside 1 to 10)", and 10 gives nothing.
std::string OutsideRange(int value, int low, int high) {
    if (value >= low && value <= high)
        return "";
    return " (outside " + std::to_string(low) + " to " + std::to_string(high) + ")";
}

// Anything learned of it: the firmware, or a splitter.
bool IsKnown(const ControllerIdentity& identity) {
    return identity.firmware || !identity.serials.empty();
}

class ReportBuilder {
public:
    // The clamp keeps a negative or oversized splitter count out of the zone arithmetic;
    // SplittersText still shows the count as stored. A class with 0 zones per splitter makes
    // m_zones 0, so no music zones are listed and no zone range is given.
    ReportBuilder(const CPxcconfigDoc& setup, const CControllerFacts& learned,
                  const std::string& controllerName, const ControllerIdentity& attached)
        : m_setup(setup), m_learned(learned), m_controllerName(controllerName),
          m_attached(attached), m_zonesPerSplitter(ZonesPerSplitter(setup.GetAudioClass())),
          m_splitters(std::clamp(setup.GetSplitterCount(), 0, kMaxSplitters)),
          m_zones(m_splitters * m_zonesPerSplitter) {}

    InstallationReport Run(std::time_t now) {
        InstallationReport report;
        report.title = "Installation report";
        report.sections.push_back(SetupSection(now));
        report.sections.push_back(SystemSection());
        report.sections.push_back(GroupsSection());
        report.sections.push_back(MusicSection());
        AddLearnedSections(report.sections);
        return report;
    }

private:
    ReportSection SetupSection(std::time_t now) const {
        ReportSection section = List("Setup");
        section.rows.push_back(Pair("Setup name", m_setup.GetTitle(), TextEncoding::Local));
        const std::string& path = m_setup.GetPathName();
        // A path alone does not prove that the setup is on disk, so HasFile decides whether the
        // path is shown as the file or in brackets after "not saved yet".
        if (path.empty())
            section.rows.push_back(Pair("File", "not saved yet"));
        else if (!m_setup.HasFile())
            // Named by the wizard: the file does not exist yet, or holds another setup.
            section.rows.push_back(
                Pair("File", "not saved yet (" + ShownPath(path) + ")", TextEncoding::Local));
        else
            section.rows.push_back(Pair("File", ShownPath(path), TextEncoding::Local));
        section.rows.push_back(Pair("Report date", ReportTime(now), TextEncoding::Local));
        return section;
    }

    ReportSection SystemSection() const {
        ReportSection section = List("System");
        const int audioClass = m_setup.GetAudioClass();
        // A class without zones per splitter counts as unknown, and its stored number is printed
        // instead of a name.
        section.rows.push_back(Pair(
            "Audio class of wiring",
            m_zonesPerSplitter != 0 ? ClassModeName(static_cast<unsigned>(audioClass)) + ", " +
                                          std::to_string(m_zonesPerSplitter) + " zones per splitter"
                                    : "unknown (code " + std::to_string(audioClass) + ")"));
        section.rows.push_back(Pair("Number of splitters", SplittersText()));
        const int paging = m_setup.GetZonePaging();
        // Starts from the unknown text, which the two known modes replace, so any other stored
        // value reaches the reader as its number.
        std::string pagingText = "unknown (code " + std::to_string(paging) + ")";
        if (paging == PAGING_ENABLED)
            pagingText = PagingModeName(PAGING_ENABLED);
        else if (paging == PAGING_DISABLED)
            pagingText = PagingModeName(PAGING_DISABLED) + ": all-call paging only";
        section.rows.push_back(Pair("Zone paging", pagingText));
        const int timeout = m_setup.GetSilenceTimeout();
        // Zero means no timeout was given and skips the range check. Any other value is shown as
        // stored, with the limits added when it lies outside them.
        section.rows.push_back(
            Pair("Silence detection timeout",
                 timeout == 0 ? "not set"
                              : Plural(timeout, "second", "seconds") +
                                    OutsideRange(timeout, kMinSilenceTimeout, kMaxSilenceTimeout)));
        const int duration = m_setup.GetMaxPagingDuration();
        // The duration and its flag are stored apart, so the row tells both: 3 minutes with the
        // flag at 0 reads "3 minutes, not in force" when 3 is within the limits.
        const std::string inForce =
            m_setup.GetMaxPagingEnabled() != 0 ? "in force" : "not in force";
        section.rows.push_back(Pair(
            "Maximum paging duration",
            duration == 0 ? "not set, " + inForce
                          : Plural(duration, "minute", "minutes") +
                                OutsideRange(duration, kMinPagingDuration, kMaxPagingDuration) +
                                ", " + inForce));
        return section;
    }

    std::string SplittersText() const {
        const int count = m_setup.GetSplitterCount();
        // Tests the stored count, because the clamped m_splitters would hide a bad one. Past this
        // return the two are equal, so the m_zones used below belongs to the count shown.
        if (count > kMaxSplitters || count < 0)
            return std::to_string(count) + " (an installation has " +
                   std::to_string(kMinSplitters) + " to " + std::to_string(kMaxSplitters) + ")";
        if (count == 0)
            return "0";
        const std::string first = std::to_string(kFirstSplitterCode);
        std::string text = std::to_string(count) + ": splitter code";
        // One splitter has a single code, two are joined by "and", and more are given as first
        // "to" last. The last code is the base plus the count.
        if (count == 1)
            text += " " + first;
        else
            text += "s " + first + (count == 2 ? " and " : " to ") +
                    std::to_string(kSplitterCodeBase + count);
        if (m_zones > 0)
            text += ", zones 1 to " + std::to_string(m_zones);
        return text;
    }

    // Splitter codes must be sorted out before the comparison with m_zones, which is meant for
    // plain zone numbers. With m_zones at 12, zone code 12 reads "12" and zone code 20 reads "20
    // (not in this installation)".
    std::string CodeText(int code) const {
        const std::string number = std::to_string(code);
        if (const int splitter = SplitterOfCode(code)) {
            const std::string all = "all zones of splitter " + std::to_string(splitter);
            return number + " (" + all +
                   (splitter <= m_splitters ? "" : ", not in this installation") + ")";
        }
        if (code > m_zones)
            return number + " (not in this installation)";
        return number;
    }

    ReportSection GroupsSection() const {
        ReportSection section{
            "Logical zone groups", {"Group", "Label", "Zone codes"}, {3, 8, 9}, {}};
        for (int g = 0; g < kGroupCount; ++g) {
            const std::string label = m_setup.GetGroupLabel(g);
            const std::uint8_t* codes = m_setup.GetGroupZones(g);
            std::string codesText;
            for (int c = 0; c < kComponentCount; ++c) {
                // Zero is an empty component. Skipping it, not stopping, keeps the codes behind a
                // gap: 5, 0, 7, 0, 0 reads "5, 7" where both zones exist.
                if (codes[c] == 0)
                    continue;
                codesText += (codesText.empty() ? "" : ", ") + CodeText(codes[c]);
            }
            // Groups are indexed from 0 but shown by the ID the controller uses. The label goes
            // through ReportLabel so that an empty or huge one still makes a readable row.
            section.rows.push_back({{std::to_string(kFirstGroupId + g)},
                                    {ReportLabel(label)},
                                    {codesText.empty() ? "none" : codesText}});
        }
        return section;
    }

    ReportSection MusicSection() const {
        ReportSection section = List("Background music");
        std::vector<int> zones;
        // Zones count from 1 and the setup's flags from 0, hence zone - 1. The smaller limit keeps
        // the index inside the flags and leaves out zones the installation does not have. Counting
        // upwards gives NumberRuns the ascending list it needs.
        for (int zone = 1; zone <= std::min(m_zones, kZoneCount); ++zone)
            if (m_setup.GetBgMusicZone(zone - 1) != 0)
                zones.push_back(zone);
        section.rows.push_back(Pair("Zones", zones.empty() ? "none" : NumberRuns(zones)));
        return section;
    }

    void AddLearnedSections(std::vector<ReportSection>& sections) const {
        // Time 0 stands for facts that were never read. This section needs an identified
        // controller, its firmware or its serial numbers; a splitter status or a send alone does
        // not bring it in.
        if (IsKnown(m_attached) || m_learned.firmwareTime != 0 ||
            m_learned.serialNumbersTime != 0) {
            const ControllerIdentity identity = ReportedController(m_learned, m_attached);
            ReportSection section = List("Zone Controller");
            if (!m_controllerName.empty())
                section.rows.push_back(Pair("Name", m_controllerName));
            section.rows.push_back(Pair("Firmware", identity.FirmwareText()));
            section.rows.push_back(Pair("Identity", identity.Description()));
            section.rows.push_back(Pair("Fingerprint", identity.Fingerprint()));
            sections.push_back(std::move(section));
        }
        if (m_learned.firmwareTime != 0) {
            ReportSection section = List("Firmware versions");
            section.rows.push_back(
                Pair("Read", ReportTime(m_learned.firmwareTime), TextEncoding::Local));
            // Unit 0 is the controller itself and the others are splitter numbers. Both version
            // parts are padded to two digits, so 3 and 7 read "03.07".
            for (const LearnedFirmware& unit : m_learned.firmware)
                section.rows.push_back(Pair(
                    unit.unit == 0 ? "Zone Controller" : "Splitter " + std::to_string(unit.unit),
                    FormatText("%02d.%02d", unit.major, unit.minor)));
            sections.push_back(std::move(section));
        }
        if (m_learned.serialNumbersTime != 0) {
            ReportSection section = List("Splitter serial numbers");
            section.rows.push_back(
                Pair("Read", ReportTime(m_learned.serialNumbersTime), TextEncoding::Local));
            // The parts are formatted only for a valid number: 1234, A, B and 5 give "1234-AB-5".
            // The cast makes the first part match %ld.
            for (const LearnedSerialNumber& serial : m_learned.serialNumbers)
                section.rows.push_back(Pair(
                    "Splitter " + std::to_string(serial.splitter),
                    serial.IsValid() ? FormatText("%ld-%c%c-%d", static_cast<long>(serial.first),
                                                  serial.letters[0], serial.letters[1], serial.last)
                                     : "not valid"));
            sections.push_back(std::move(section));
        }
        if (m_learned.splitterStatusTime != 0)
            sections.push_back(StatusSection());
        if (m_learned.hasSend) {
            const LearnedSend& send = m_learned.lastSend;
            ReportSection section{"Programming", {"Last command", "Time", "Result"}, {3, 3, 5}, {}};
            // A setup edited since is not what the controller was sent.
            const bool changed = send.sent && *send.sent != SettingsFromSetup(m_setup);
            // When the send recorded no settings there is nothing to compare, and its result
            // stands alone. Otherwise a single differing setting adds the words. Labels are not
            // part of ConfigSettings, so editing one does not count as a change.
            section.rows.push_back(
                {{send.command},
                 {ReportTime(send.when), TextEncoding::Local},
                 {changed ? send.result + " " + kChangedSinceWords : send.result}});
            sections.push_back(std::move(section));
            // Added after every recorded send, so that a missing backup is stated and not merely
            // left out.
            ReportSection backup = List("Backup before the last programming");
            backup.rows.push_back(send.backup.empty()
                                      ? Pair("File", "none was made")
                                      : Pair("File", ShownPath(send.backup), TextEncoding::Local));
            sections.push_back(std::move(backup));
        }
    }

    ReportSection StatusSection() const {
        ReportSection section = List("Splitter status");
        section.keepBlocks = true;
        section.rows.push_back(
            Pair("Read", ReportTime(m_learned.splitterStatusTime), TextEncoding::Local));
        for (const LearnedSplitterStatus& splitter : m_learned.splitterStatus) {
            const std::string caption = "Splitter " + std::to_string(splitter.splitter);
            // For a splitter that was not reached, the details are ignored and one sentence takes
            // their place.
            if (!splitter.reached) {
                section.rows.push_back(
                    Pair(caption, "The Zone Controller could not reach this splitter."));
                continue;
            }
            // Only the first line carries the caption. The empty captions after it tie the lines
            // into the block that keepBlocks holds together. A reached splitter without details
            // adds no row.
            for (std::size_t i = 0; i < splitter.details.size(); ++i)
                section.rows.push_back(Pair(i == 0 ? caption : "", splitter.details[i]));
        }
        return section;
    }

    // References, not copies: everything passed to the constructor must outlive the builder.
    const CPxcconfigDoc& m_setup;
    const CControllerFacts& m_learned;
    const std::string& m_controllerName;
    const ControllerIdentity& m_attached;
    // Members are initialised in the order of declaration, so m_zones must stay below the two
    // values it is multiplied from.
    const int m_zonesPerSplitter;
    const int m_splitters;
    const int m_zones;
};

} // namespace

// The builder is a temporary that ends with this statement, so its references, those to defaulted
// arguments included, stay valid throughout Run.
InstallationReport BuildInstallationReport(const CPxcconfigDoc& setup,
                                           const CControllerFacts& learned, std::time_t now,
                                           const std::string& controllerName,
                                           const ControllerIdentity& attached) {
    return ReportBuilder(setup, learned, controllerName, attached).Run(now);
}

// The two sources are not merged: a known firmware or a single serial number in attached is enough
// to set the learned facts aside.
ControllerIdentity ReportedController(const CControllerFacts& learned,
                                      const ControllerIdentity& attached) {
    // The window's identification of the attached controller also holds what the programming
    // runs found, whose answers the facts never see.
    return IsKnown(attached) ? attached : IdentityFromFacts(learned);
}

std::string ReportTime(std::time_t when) {
    const std::tm local = LocalTime(when);
    char text[128];
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified. Building
    // the string from the length then gives an empty text.
    const std::size_t length = std::strftime(text, sizeof text, "%d %B %Y, %H:%M", &local);
    return std::string(text, length);
}

std::string ReportLabel(const std::string& label) {
    if (label.empty())
        return "(no label)";
    if (label.size() <= kMostReportLabelChars)
        return label;
    // Exactly kMostReportLabelChars characters stay whole; one more is cut and the full size told.
    // Labels are Latin-1, one byte to a character, so the cut cannot split one.
    return label.substr(0, kMostReportLabelChars) + "... (shortened from " +
           std::to_string(label.size()) + " characters)";
}

// Walks the list one run at a time, first and last being the ends of the current run. 1, 2, 3, 4,
// 7, 9, 10 gives "1 to 4, 7, 9, 10". A repeated number ends its run and is printed again. An empty
// list gives an empty text, so the caller supplies its own word for none.
std::string NumberRuns(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t first = 0; first < numbers.size();) {
        std::size_t last = first;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
            ++last;
        const auto add = [&text](int number) {
            text += (text.empty() ? "" : ", ") + std::to_string(number);
        };
        // A distance of 2 means three numbers. A pair is written out, as "9 to 10" would save
        // nothing.
        if (last - first >= 2) {
            add(numbers[first]);
            // Appended directly, because add would put a comma before the end of the run.
            text += " to " + std::to_string(numbers[last]);
        } else {
            for (std::size_t i = first; i <= last; ++i)
                add(numbers[i]);
        }
        first = last + 1;
    }
    return text;
}
