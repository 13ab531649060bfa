#pragma once

#include <cstdint>
#include <vector>

#include "ConfigSettings.h"

// The bodies the program sends; each starts with the header 0, 253, then the message type
// and the function code.

// A query: header, message type 6, the function code (firmware, splitter status, serials).
std::vector<std::uint8_t> QueryBody(std::uint8_t functionCode);

// The configuration query: the query of function code 2 followed by 1.
std::vector<std::uint8_t> ConfigQueryBody();

// The configuration command body (N = size(), 65 to 133). activeZones is the active zone
// count of the installation sent, held to 0..68, up to which background music is listed.
std::vector<std::uint8_t> BuildConfigCommand(const ConfigSettings& settings, int activeZones);
