/*
 * Copies a setup's four stores out into a separate value and back again, and estimates the memory
 * such a value takes. The copies are deep, so later edits of the setup leave a kept value
 * unchanged.
 */
#include "SetupValues.h"

#include "pxcconfigDoc.h"

SetupValues TakeValues(const CPxcconfigDoc& setup) {
    return {setup.m_bgMusic, setup.m_labels, setup.m_settings, setup.m_zoneGroups};
}

// Assigns the stores directly, so the modified flag stays as it was.
void PutValues(CPxcconfigDoc& setup, const SetupValues& values) {
    setup.m_bgMusic = values.bgMusic;
    setup.m_labels = values.labels;
    setup.m_settings = values.settings;
    setup.m_zoneGroups = values.zoneGroups;
}

// Counts capacity rather than size, since that is what the vectors and strings have reserved.
std::size_t HeldBytes(const SetupValues& values) {
    std::size_t bytes = sizeof values;
    bytes += values.bgMusic.capacity() * sizeof(std::int32_t);
    bytes += values.settings.capacity() * sizeof(std::int32_t);
    for (const std::string& label : values.labels)
        bytes += sizeof label + label.capacity();
    for (const std::vector<std::uint8_t>& group : values.zoneGroups)
        bytes += sizeof group + group.capacity();
    return bytes;
}
