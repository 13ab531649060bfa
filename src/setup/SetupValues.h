#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPxcconfigDoc;

// Everything a setup holds apart from its file name: the four stores as they stand. Undo keeps
// these, so a step can put a setup back exactly, whatever changed it.
struct SetupValues {
    std::vector<std::int32_t> bgMusic;
    std::vector<std::string> labels;
    std::vector<std::int32_t> settings;
    std::vector<std::vector<std::uint8_t>> zoneGroups;

    bool operator==(const SetupValues&) const = default;
};

SetupValues TakeValues(const CPxcconfigDoc& setup);
// Replaces the setup's stores; views are not told (the caller reloads them).
void PutValues(CPxcconfigDoc& setup, const SetupValues& values);
// The memory the values take, for keeping a history of them within a bound.
std::size_t HeldBytes(const SetupValues& values);
