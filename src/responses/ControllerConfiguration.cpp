/*
 * Decodes the body of a configuration response into a separate value and merges that value with
 * existing settings. DecodeConfigurationResponse checks the length once, the listed zone count
 * included, and the readers for groups, music and options rely on that check when they index the
 * body. A refused byte is recorded and reading goes on, so the refusals end up in body order.
 * SettingsFromConfiguration then takes from its base whatever the response left open.
 */
#include "ControllerConfiguration.h"

#include <algorithm>

#include "FrameCodec.h"
#include "ResponseOutput.h"

namespace {

// Fixed positions of the rest of the response; n = body[kMusicCount].
constexpr int kGroupsOffset = 7;
// Nine groups of six bytes, an ID and five codes, make the 54: 7 + 54 = 61, which is also where
// the music count stands.
constexpr int kGroupsEnd = 61; // one past the 54 bytes of group records
constexpr int kMusicCount = kConfigMusicCountOffset;
// The list follows its count byte. With 3 zones it takes 62 to 64 and the options 65 to 68, 69
// bytes in all.
constexpr int kMusicOffset = 62;
constexpr int kTrailerBytes = 4; // paging, silence, in force, duration after the list

void Refuse(ControllerConfiguration& configuration, ConfigField field, int value,
            std::string line) {
    configuration.refused.push_back({field, value, std::move(line)});
}

// An ID 91..99 opens its group, then five accepted codes fill its components; other codes
// are passed over without advancing, whatever the class and splitter count just received.
void ReadGroups(LinkMessageView message, ControllerConfiguration& configuration) {
    // -1 means that an ID is awaited; otherwise this is the open group, and component is its next
    // slot to fill.
    int group = -1;
    int component = 0;
    for (int offset = kGroupsOffset; offset < kGroupsEnd; ++offset) {
        const int value = message.At(offset);
        if (group < 0) {
            if (value >= kFirstGroupId && value <= kLastGroupId) {
                group = value - kFirstGroupId;
                component = 0;
            } else {
                // The group stays at -1, so each further byte that is not an ID is refused too,
                // with a line of its own.
                Refuse(configuration, ConfigField::GroupId, value,
                       FormatText("Get Configuration Result: Error. Expected Logical Zone Group "
                                  "ID, received: %d",
                                  value));
            }
        } else if (IsZoneOrSplitterCode(value)) {
            // ID 92 opens group 1, whose codes go to elements 5 to 9. The filled flag tells a
            // received code from the initial value. Since a code passed over does not advance, the
            // group stays open and takes its missing codes from the bytes that follow.
            const int index = group * kComponentCount + component;
            configuration.zoneCodes[index] = value;
            configuration.filled[index] = true;
            if (++component == kComponentCount)
                group = -1;
        }
    }
}

void ReadBgMusic(LinkMessageView message, ControllerConfiguration& configuration) {
    // The count is a byte from the response and may exceed the number of zones; the length check
    // made earlier covers it. A zone listed twice just sets its flag again.
    const int count = message.At(kMusicCount);
    for (int offset = kMusicOffset; offset < kMusicOffset + count; ++offset) {
        const int value = message.At(offset);
        if (value >= 1 && value <= kZoneCount)
            configuration.bgMusic[value - 1] = 1;
        else
            Refuse(configuration, ConfigField::BackgroundMusicZone, value,
                   FormatText("Get Configuration Result: Error. Received an invalid Background "
                              "Music zone data: %d.",
                              value));
    }
}

// The pointer to member lets one loop check and store all the options. The line is used as a
// format and must hold exactly one %d.
struct OptionRule {
    ConfigField field;
    std::optional<int> ControllerConfiguration::*target;
    int low;
    int high;
    const char* line;
};

// The rows must stand in body order, and there must be kTrailerBytes of them: ReadOptions takes
// one byte for each, so swapping two rows would check and store the wrong bytes.
const OptionRule kOptions[] = {
    {ConfigField::ZonePaging, &ControllerConfiguration::zonePaging, 0, 1,
     "Get Configuration Result: Error. Received an invalid Zone Paging Mode: %d."},
    {ConfigField::SilenceTimeout, &ControllerConfiguration::silenceTimeout, kMinSilenceTimeout,
     kMaxSilenceTimeout,
     "Get Configuration Result: Error. Received an invalid Silence Detection Timeout: %d."},
    {ConfigField::MaxPagingEnabled, &ControllerConfiguration::maxPagingEnabled, 0, 1,
     "Get Configuration Result: Error. Received an invalid Page Duration Setup: %d."},
    {ConfigField::MaxPagingDuration, &ControllerConfiguration::maxPagingDuration,
     kMinPagingDuration, kMaxPagingDuration,
     "Get Configuration Result: Error. Received an invalid Maximum Page Duration: %d."},
};

// The four options after the list, in body order.
void ReadOptions(LinkMessageView message, ControllerConfiguration& configuration) {
    // The options move with the list: they start at 62 when it is empty and at 72 when it holds 10
    // zones.
    int offset = kMusicOffset + message.At(kMusicCount);
    for (const OptionRule& rule : kOptions) {
        const int value = message.At(offset++);
        if (value >= rule.low && value <= rule.high)
            configuration.*rule.target = value;
        else
            Refuse(configuration, rule.field, value, FormatText(rule.line, value));
    }
}

} // namespace

bool ControllerConfiguration::GroupsAndMusicAccepted() const {
    return std::none_of(refused.begin(), refused.end(), [](const RefusedField& refusal) {
        return refusal.field == ConfigField::GroupId ||
               refusal.field == ConfigField::BackgroundMusicZone;
    });
}

// A body that does not reach the count has at most 61 bytes, so the fixed 66 is already enough to
// turn it down.
int ConfigurationResponseLength(LinkMessageView message) {
    const int fixed = kMusicOffset + kTrailerBytes;
    return message.Has(kMusicCount) ? fixed + message.At(kMusicCount) : fixed;
}

std::optional<ControllerConfiguration> DecodeConfigurationResponse(LinkMessageView message) {
    // Must come before any read, as the readers below do not check their offsets.
    if (message.Length() < ConfigurationResponseLength(message))
        return std::nullopt;
    ControllerConfiguration configuration;
    configuration.status = message.At(BODY_OFFSET_STATUS);
    configuration.audioClass = message.At(kConfigClassOffset);
    configuration.splitters = message.At(kConfigSplittersOffset);
    ReadGroups(message, configuration);
    ReadBgMusic(message, configuration);
    ReadOptions(message, configuration);
    return configuration;
}

ConfigSettings SettingsFromConfiguration(const ControllerConfiguration& configuration,
                                         const ConfigSettings& base) {
    ConfigSettings settings = base;
    settings.audioClass = configuration.audioClass;
    settings.splitters = configuration.splitters;
    // Only filled components replace the base; copying the rest would overwrite codes with the
    // initial zeros.
    for (int i = 0; i < kZoneCodeCount; ++i) {
        if (configuration.filled[i])
            settings.zoneCodes[i] = configuration.zoneCodes[i];
    }
    // Music is replaced as a whole, unlike the codes: a zone the response does not list loses its
    // music even if the base had it.
    settings.bgMusic = configuration.bgMusic;
    // An option is empty only when its byte was refused, and the base value then stays.
    settings.zonePaging = configuration.zonePaging.value_or(base.zonePaging);
    settings.silenceTimeout = configuration.silenceTimeout.value_or(base.silenceTimeout);
    settings.maxPagingEnabled = configuration.maxPagingEnabled.value_or(base.maxPagingEnabled);
    settings.maxPagingDuration = configuration.maxPagingDuration.value_or(base.maxPagingDuration);
    return settings;
}
