/*
 * Turns a setup into lines of text and lists how two setups differ. Both first take the values
 * that have a name, then go by position through what else the labels, settings and music flags
 * hold, so entries past the usual counts are reported too. CompareSetups starts from the list
 * CompareConfigurations returns and appends to it, looking up field names there so that a value is
 * not listed twice. Labels are taken as Latin-1 and come out as UTF-8.
 */
#include "SetupText.h"

#include "ConfigSettings.h"
#include "Installation.h"
#include "Latin1.h"
#include "pxcconfigDoc.h"

#include <algorithm>

namespace {

// Codes 0 and 1 print as their name alone; another value keeps its number in front, so a stored 5
// reads as 5 with the name in brackets. The cast gives a negative value to the name function as a
// large unsigned one, while the number still prints with its sign.
std::string CodeText(int value, std::string (*name)(unsigned)) {
    return value == 0 || value == 1
               ? name(static_cast<unsigned>(value))
               : std::to_string(value) + " (" + name(static_cast<unsigned>(value)) + ")";
}

std::string Plural(int value, const char* unit) {
    return std::to_string(value) + " " + unit + (value == 1 ? "" : "s");
}

// The zones from first to last (1-based, inclusive) that get music, "zone 1" or "zones 1, 3";
// empty when none does.
std::string MusicZones(const CPxcconfigDoc& doc, int first, int last) {
    std::string zones;
    int count = 0;
    // Zones count from 1 here and from 0 in the document. When first is above last the loop does
    // not run and the text stays empty, as for the zones beyond an installation that has all
    // kZoneCount of them.
    for (int zone = first; zone <= last; ++zone) {
        if (doc.GetBgMusicZone(zone - 1) != 0) {
            zones += (zones.empty() ? "" : ", ") + std::to_string(zone);
            ++count;
        }
    }
    if (count == 0)
        return zones;
    return (count == 1 ? "zone " : "zones ") + zones;
}

std::string VersionText(const CPxcconfigDoc& doc) {
    const int major = doc.m_settings[SLOT_VERSION_MAJOR];
    const std::string version =
        std::to_string(major) + "." + std::to_string(doc.m_settings[SLOT_VERSION_MINOR]);
    return major == 0 ? version + " (an older program)" : version;
}

bool NoneSkipped(std::size_t) {
    return false;
}

// What a store holds beyond the fields the program uses, by position from begin.
template <typename Store, typename Text>
void AddOthers(std::vector<ConfigDifference>& out, const std::string& name, const Store& a,
               const Store& b, std::size_t begin, int numberBase, Text text,
               bool (*skip)(std::size_t) = NoneSkipped) {
    // Going up to the longer store makes an entry that only one setup has a difference: with 3 and
    // 5 entries, positions 3 and 4 show (none) on the shorter side.
    const std::size_t count = std::max(a.size(), b.size());
    for (std::size_t i = begin; i < count; ++i) {
        if (skip(i))
            continue;
        // An empty label prints as a pair of quotes, so it still differs from a label that is not
        // there.
        const std::string first = i < a.size() ? text(a[i]) : "(none)";
        const std::string second = i < b.size() ? text(b[i]) : "(none)";
        if (first != second)
            out.push_back({name + " " + std::to_string(i + static_cast<std::size_t>(numberBase)),
                           first, second});
    }
}

// The slots with a field of their own.
bool IsNamedSlot(std::size_t slot) {
    // Takes slots 0 to SLOT_MAX_PAGING_DURATION as one unbroken run of named slots; an unnamed
    // slot inside that run would be left out of the pass by position.
    return slot <= SLOT_MAX_PAGING_DURATION || slot == SLOT_VERSION_MAJOR ||
           slot == SLOT_VERSION_MINOR;
}

std::string Number(std::int32_t value) {
    return std::to_string(value);
}

} // namespace

std::string QuotedLabel(const std::string& latin1) {
    static const char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : latin1) {
        // char may be signed, and 0xE9 would then be negative and fall below 0x20, so the range
        // tests use the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) {
            // High half first, two digits at all times: a line feed (0x0A) becomes \x0a. The
            // second range, 0x7F to 0x9F, is delete and the Latin-1 control codes.
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 15];
        } else {
            quoted += Latin1ToUtf8(std::string(1, c));
        }
    }
    return quoted + "\"";
}

std::string SetupText(const CPxcconfigDoc& doc) {
    std::string text;
    const auto line = [&text](const std::string& name, const std::string& value) {
        text += name + ": " + value + "\n";
    };
    line("Audio class of wiring", CodeText(doc.GetAudioClass(), ClassModeName));
    line("Number of splitters", std::to_string(doc.GetSplitterCount()));
    line("Zone paging", CodeText(doc.GetZonePaging(), PagingModeName));
    line("Silence detection timeout", Plural(doc.GetSilenceTimeout(), "second"));
    line("Maximum paging duration",
         Plural(doc.GetMaxPagingDuration(), "minute") +
             (doc.GetMaxPagingEnabled() == 0 ? ", not in force" : ", in force"));
    // Music is programmed for the installation's zones only; flags the file holds for the rest
    // are named apart, as the report leaves them out.
    const int zones = ActiveZoneCount(doc.GetSplitterCount(), doc.GetAudioClass());
    const std::string music = MusicZones(doc, 1, zones);
    line("Background music", music.empty() ? "none" : music);
    if (const std::string beyond = MusicZones(doc, zones + 1, kZoneCount); !beyond.empty())
        line("Background music outside the installation's " + Plural(zones, "zone"),
             beyond + " (not sent to the controller)");
    for (int group = 0; group < kGroupCount; ++group) {
        std::string zones;
        for (const std::uint8_t code : doc.m_zoneGroups[static_cast<std::size_t>(group)])
            zones += (zones.empty() ? "" : " ") + std::to_string(code);
        line("Group " + std::to_string(kFirstGroupId + group),
             zones + "  " + QuotedLabel(doc.GetGroupLabel(group)));
    }
    line("Saved by version", VersionText(doc));
    line("Diagnostic trace flags", std::to_string(doc.m_settings[SLOT_TRACE_FLAGS]));
    // The first kGroupCount labels were printed with their groups. An empty label is left out only
    // within kLabelCount; past it even an empty one is printed, because its being there is
    // something extra the file holds.
    for (std::size_t i = kGroupCount; i < doc.m_labels.size(); ++i) {
        if (!doc.m_labels[i].empty() || i >= kLabelCount)
            line("Label " + std::to_string(i), QuotedLabel(doc.m_labels[i]));
    }
    // The same rule as for the labels: a zero is left out within kSettingCount and printed beyond
    // it.
    for (std::size_t i = 0; i < doc.m_settings.size(); ++i) {
        if (!IsNamedSlot(i) && (doc.m_settings[i] != 0 || i >= kSettingCount))
            line("Setting slot " + std::to_string(i), std::to_string(doc.m_settings[i]));
    }
    for (std::size_t i = 0; i < doc.m_bgMusic.size(); ++i) {
        // The music lines above tell 0 and 1 completely; a flag of 2 merely counts as music there,
        // so its number is given here.
        const std::int32_t flag = doc.m_bgMusic[i];
        if ((flag != 0 && flag != 1) || i >= kZoneCount)
            line("Background music flag of zone " + std::to_string(i + 1), std::to_string(flag));
    }
    return text;
}

std::vector<ConfigDifference> CompareSetups(const CPxcconfigDoc& a, const CPxcconfigDoc& b) {
    std::vector<ConfigDifference> out =
        CompareConfigurations(SettingsFromSetup(a), SettingsFromSetup(b), kZoneCount);
    // The comparison takes each value as the controller would (its low 8 bits, music on or
    // off); a file can hold more, and a difference there is a difference between the files.
    const auto named = [&](const std::string& name, std::int32_t first, std::int32_t second) {
        // The match is on the exact field text, so the names passed below must be spelled as
        // CompareConfigurations spells them, or a difference would appear twice. Stored values 1
        // and 257 share their low 8 bits, so it is this step that reports them.
        const bool shown = std::any_of(out.begin(), out.end(),
                                       [&](const ConfigDifference& d) { return d.field == name; });
        if (first != second && !shown)
            out.push_back({name, Number(first), Number(second)});
    };
    named("Audio class of wiring", a.GetAudioClass(), b.GetAudioClass());
    named("Number of splitters", a.GetSplitterCount(), b.GetSplitterCount());
    named("Zone paging", a.GetZonePaging(), b.GetZonePaging());
    named("Silence detection timeout", a.GetSilenceTimeout(), b.GetSilenceTimeout());
    named("Maximum paging duration in force", a.GetMaxPagingEnabled(), b.GetMaxPagingEnabled());
    named("Maximum paging duration", a.GetMaxPagingDuration(), b.GetMaxPagingDuration());
    for (int zone = 0; zone < kZoneCount; ++zone)
        named("Background music, zone " + std::to_string(zone + 1), a.GetBgMusicZone(zone),
              b.GetBgMusicZone(zone));
    for (int group = 0; group < kGroupCount; ++group) {
        const std::string first = a.GetGroupLabel(group);
        const std::string second = b.GetGroupLabel(group);
        if (first != second)
            out.push_back({"Group " + std::to_string(kFirstGroupId + group) + ", label",
                           QuotedLabel(first), QuotedLabel(second)});
        // Codes before kComponentCount are left to the comparison above. Counting from 1 shows the
        // first extra code as kComponentCount + 1.
        AddOthers(out, "Group " + std::to_string(kFirstGroupId + group) + ", zone",
                  a.m_zoneGroups[static_cast<std::size_t>(group)],
                  b.m_zoneGroups[static_cast<std::size_t>(group)], kComponentCount, 1,
                  [](std::uint8_t code) { return std::to_string(code); });
    }
    // The printed text holds both version slots, so a change in either or both gives one entry.
    if (VersionText(a) != VersionText(b))
        out.push_back({"Saved by version", VersionText(a), VersionText(b)});
    named("Diagnostic trace flags", a.m_settings[SLOT_TRACE_FLAGS], b.m_settings[SLOT_TRACE_FLAGS]);
    // Labels and slots are numbered from 0 and music flags from 1, as SetupText prints them, so a
    // name in one output can be found in the other.
    AddOthers(out, "Label", a.m_labels, b.m_labels, kGroupCount, 0, QuotedLabel);
    AddOthers(out, "Setting slot", a.m_settings, b.m_settings, 0, 0, Number, IsNamedSlot);
    AddOthers(out, "Background music flag of zone", a.m_bgMusic, b.m_bgMusic, kZoneCount, 1,
              Number);
    return out;
}
