/*
 * Builds the byte sequence of each request from a function code or from the setup's settings. A
 * query is four fixed bytes and the configuration query adds a fifth. The configuration command
 * appends its parts in wire order: single settings, the zone groups, then a counted music list. A
 * setting wider than a byte is sent as its low eight bits.
 */
#include "RequestBodies.h"

#include <algorithm>

#include "FrameCodec.h"
#include "ProtocolCodes.h"

namespace {

// Keeps the low eight bits, so 300 becomes 44 and -1 becomes 255.
std::uint8_t Low8(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

std::vector<std::uint8_t> QueryBody(std::uint8_t functionCode) {
    return {BODY_HEADER_0, BODY_HEADER_1, MSG_TYPE_QUERY, functionCode};
}

std::vector<std::uint8_t> ConfigQueryBody() {
    std::vector<std::uint8_t> body = QueryBody(QRY_CODE_CFG);
    body.push_back(1);
    return body;
}

std::vector<std::uint8_t> BuildConfigCommand(const ConfigSettings& settings, int activeZones) {
    std::vector<std::uint8_t> body = {BODY_HEADER_0,
                                      BODY_HEADER_1,
                                      MSG_TYPE_COMMAND,
                                      CMD_CODE_CFG,
                                      Low8(settings.audioClass),
                                      Low8(settings.splitters),
                                      Low8(settings.zonePaging),
                                      Low8(settings.silenceTimeout),
                                      Low8(settings.maxPagingEnabled),
                                      Low8(settings.maxPagingDuration)};
    // Each group adds six bytes, its id and its five codes; group 1 (id 92) reads elements 5 to 9.
    // With the ten bytes above and the count below, that makes the shortest body of 10 + 54 + 1 =
    // 65 bytes.
    for (int group = 0; group < kGroupCount; ++group) {
        body.push_back(static_cast<std::uint8_t>(kFirstGroupId + group));
        for (int component = 0; component < kComponentCount; ++component)
            body.push_back(Low8(settings.zoneCodes[group * kComponentCount + component]));
    }
    // Background music is listed only for zones the installation has.
    const int zones = std::clamp(activeZones, 0, kZoneCount);
    const auto& music = settings.bgMusic;
    const auto listed =
        std::count_if(music.begin(), music.begin() + zones, [](int flag) { return flag != 0; });
    // The count goes before the zone numbers because the list varies in length: flags 1, 0, 1, 0
    // with four active zones give the bytes 2, 1, 3.
    body.push_back(static_cast<std::uint8_t>(listed));
    for (int zone = 0; zone < zones; ++zone) {
        if (music[zone] != 0)
            body.push_back(static_cast<std::uint8_t>(zone + 1));
    }
    return body;
}
