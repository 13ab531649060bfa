#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ConfigSettings.h"
#include "LinkMessage.h"

// Where a configuration response holds class and splitters, at any length (the status is at
// BODY_OFFSET_STATUS).
inline constexpr int kConfigClassOffset = 5;
inline constexpr int kConfigSplittersOffset = 6;
// The number of background-music zones listed, which the body's length must hold.
inline constexpr int kConfigMusicCountOffset = 61;

// The fields of a configuration response the reader can refuse.
enum class ConfigField {
    GroupId,
    BackgroundMusicZone,
    ZonePaging,
    SilenceTimeout,
    MaxPagingEnabled,
    MaxPagingDuration,
};

struct RefusedField {
    ConfigField field;
    int value;        // the byte received, 0..255
    std::string line; // the output-list line that reports it
};

// A configuration response decoded, before anything of it reaches a setup.
struct ControllerConfiguration {
    int status = 0;     // body[4]
    int audioClass = 0; // class and splitters are taken unchecked
    int splitters = 0;
    ZoneCodeGrid zoneCodes{};
    // The components the group records filled; the others keep the setup's codes.
    std::array<bool, kZoneCodeCount> filled{};
    std::array<int, kZoneCount> bgMusic{}; // 0 or 1 for each of the 68 zones
    // Empty when refused: the setup keeps its own value.
    std::optional<int> zonePaging;
    std::optional<int> silenceTimeout;
    std::optional<int> maxPagingEnabled;
    std::optional<int> maxPagingDuration;
    // Every refused byte, in the order its output-list line is given.
    std::vector<RefusedField> refused;

    // No group ID and no background-music zone was refused (a refused option does not count).
    bool GroupsAndMusicAccepted() const;
};

// The body length a complete configuration response has: 66 + n, n being body[61]; 66 while
// the body does not reach body[61].
int ConfigurationResponseLength(LinkMessageView message);

// Reads a configuration response (function code 2) of any status. Empty when the body is
// shorter than ConfigurationResponseLength; no byte beyond the body is read.
std::optional<ControllerConfiguration> DecodeConfigurationResponse(LinkMessageView message);

// The configuration as settings to send or compare: components the response did not fill
// and refused options are taken from base.
ConfigSettings SettingsFromConfiguration(const ControllerConfiguration& configuration,
                                         const ConfigSettings& base);
