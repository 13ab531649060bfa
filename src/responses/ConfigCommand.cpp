/*
 * Builds the bytes of two configuration messages: the command that carries a setup and the query
 * that asks for one.
 */
#include <algorithm>

#include "ConfigExchange.h"
#include "ProtocolCodes.h"

namespace {

constexpr int kGroupCount = 9;
constexpr int kComponentCount = 5;
constexpr int kFirstGroupId = 91;
constexpr int kMaxZones = 68;

// Keeps the low eight bits without a range check: 300 becomes 44 and -1 becomes 255.
std::uint8_t Low8(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

// Ten leading bytes and nine blocks of six make 64 bytes; the music count and its zones follow.
std::vector<std::uint8_t> BuildConfigCommand(int classIndex, int splitterCount, int pagingIndex,
                                             int silenceTimeout, int maxPagingEnabled,
                                             int maxPagingDuration,
                                             const std::array<int, 45>& zoneCodes,
                                             const std::array<int, 68>& bgMusic, int activeZones) {
    std::vector<std::uint8_t> body = {0,
                                      253,
                                      MSG_TYPE_COMMAND,
                                      CMD_CODE_CFG,
                                      Low8(classIndex),
                                      Low8(splitterCount),
                                      Low8(pagingIndex),
                                      Low8(silenceTimeout),
                                      Low8(maxPagingEnabled),
                                      Low8(maxPagingDuration)};
    for (int group = 0; group < kGroupCount; ++group) {
        body.push_back(static_cast<std::uint8_t>(kFirstGroupId + group));
        // The codes lie group after group: group 2, component 3 is element 2 * 5 + 3 = 13.
        for (int component = 0; component < kComponentCount; ++component)
            body.push_back(Low8(zoneCodes[group * kComponentCount + component]));
    }
    // Background music is listed only for zones the installation has.
    const int zones = std::clamp(activeZones, 0, kMaxZones);
    // The limit above keeps this range inside the array. The count must match the zones written
    // below, so both use the same limit and test.
    const auto listed =
        std::count_if(bgMusic.begin(), bgMusic.begin() + zones, [](int flag) { return flag != 0; });
    body.push_back(static_cast<std::uint8_t>(listed));
    for (int zone = 0; zone < zones; ++zone) {
        // Flags on zones 1 and 3 give the bytes 2, 1, 3.
        if (bgMusic[zone] != 0)
            body.push_back(static_cast<std::uint8_t>(zone + 1));
    }
    return body;
}

std::vector<std::uint8_t> ConfigQueryBody() {
    return {0, 253, MSG_TYPE_QUERY, QRY_CODE_CFG, 1};
}
