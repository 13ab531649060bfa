/*
 * Lists the fields in which two configurations differ, each with both values in words.
 * CompareConfigurations walks the fields in a fixed order and hands each pair to one Comparison
 * object, which keeps only the pairs that differ and gives up its list at the end. Each numeric
 * field brings the function that words its values, called only when a difference is found.
 */
#include "ConfigComparison.h"

#include <algorithm>
#include <functional>

#include "Installation.h"

namespace {

// 256 becomes 0 and -1 becomes 255, so the result is within 0..255.
int Low8(int value) {
    return value & 0xFF;
}

// Only 0 and 1 are looked up by name; a larger code is shown as its number. Field has already cut
// the value to 0..255, so the cast meets no negative value.
std::string CodeText(int value, std::string (*name)(unsigned)) {
    return value <= 1 ? name(static_cast<unsigned>(value)) : std::to_string(value);
}

std::string ClassText(int value) {
    return CodeText(value, ClassModeName);
}

std::string PagingText(int value) {
    return CodeText(value, PagingModeName);
}

std::string NumberText(int value) {
    return std::to_string(value);
}

std::string SecondsText(int value) {
    return std::to_string(value) + (value == 1 ? " second" : " seconds");
}

std::string MinutesText(int value) {
    return std::to_string(value) + (value == 1 ? " minute" : " minutes");
}

std::string YesNoText(int value) {
    return value == 0 ? "no" : value == 1 ? "yes" : std::to_string(value);
}

class Comparison {
public:
    // The texts are made from the cut values too: 300 against 44 is no difference, and 300 against
    // 45 is listed as 44 and 45.
    void Field(const std::string& name, int expected, int held,
               const std::function<std::string(int)>& text) {
        expected = Low8(expected);
        held = Low8(held);
        if (expected != held)
            m_differences.push_back({name, text(expected), text(held)});
    }
    // Any value but 0 is on, so 1 and 255 are equal here. The zone is the number shown, counted
    // from 1.
    void Music(int zone, int expected, int held) {
        if ((expected != 0) != (held != 0))
            m_differences.push_back({"Background music, zone " + std::to_string(zone),
                                     expected != 0 ? "on" : "off", held != 0 ? "on" : "off"});
    }
    // Moves the list out, so it is called once, after the last field.
    std::vector<ConfigDifference> Take() { return std::move(m_differences); }

private:
    std::vector<ConfigDifference> m_differences;
};

} // namespace

std::vector<ConfigDifference> CompareConfigurations(const ConfigSettings& expected,
                                                    const ConfigSettings& held, int activeZones) {
    Comparison comparison;
    comparison.Field("Audio class of wiring", expected.audioClass, held.audioClass, ClassText);
    comparison.Field("Number of splitters", expected.splitters, held.splitters, NumberText);
    for (int group = 0; group < kGroupCount; ++group) {
        for (int component = 0; component < kComponentCount; ++component) {
            // The codes lie group by group: the first code of the second group is at index
            // kComponentCount.
            const int index = group * kComponentCount + component;
            comparison.Field("Group " + std::to_string(kFirstGroupId + group) + ", zone " +
                                 std::to_string(component + 1),
                             expected.zoneCodes[index], held.zoneCodes[index], NumberText);
        }
    }
    // Keeps the loop within the music arrays whatever count the caller gives: -1 compares no zone,
    // 100 compares kZoneCount zones.
    const int zones = std::clamp(activeZones, 0, kZoneCount);
    for (int zone = 0; zone < zones; ++zone)
        comparison.Music(zone + 1, expected.bgMusic[zone], held.bgMusic[zone]);
    comparison.Field(OptionFieldName(ConfigField::ZonePaging), expected.zonePaging, held.zonePaging,
                     PagingText);
    comparison.Field(OptionFieldName(ConfigField::SilenceTimeout), expected.silenceTimeout,
                     held.silenceTimeout, SecondsText);
    comparison.Field(OptionFieldName(ConfigField::MaxPagingEnabled), expected.maxPagingEnabled,
                     held.maxPagingEnabled, YesNoText);
    comparison.Field(OptionFieldName(ConfigField::MaxPagingDuration), expected.maxPagingDuration,
                     held.maxPagingDuration, MinutesText);
    return comparison.Take();
}

// Returns null for the two fields that are not options, so a caller passing any field must test
// the result before making a string of it. Without a default label, a compiler can warn when a new
// field is not handled here.
const char* OptionFieldName(ConfigField field) {
    switch (field) {
    case ConfigField::ZonePaging:
        return "Zone paging";
    case ConfigField::SilenceTimeout:
        return "Silence detection timeout";
    case ConfigField::MaxPagingEnabled:
        return "Maximum paging duration in force";
    case ConfigField::MaxPagingDuration:
        return "Maximum paging duration";
    case ConfigField::GroupId:
    case ConfigField::BackgroundMusicZone:
        break;
    }
    return nullptr;
}
