/*
 * Carries a setup between the document's stores and a CsvSetup, and finds what that trip loses.
 * CsvFromSetup copies out, PutCsv copies in only what the table gives, and NewSetupFromCsv runs
 * PutCsv over a fresh document filled with defaults. CsvLeavesOut chains them through the written
 * text and compares the four stores of the result with the original.
 */
#include "SetupCsvStores.h"

#include "pxcconfigDoc.h"

#include <algorithm>

namespace {

constexpr std::size_t kMostPositionsNamed = 8;

// A position that only one store has counts as different, so a change of length shows too.
// numberBase turns an index into the number shown: flags differing at indexes 0 and 4 with base 1
// read "at 1, 5". Ten differences name eight and end in "and 2 more".
template <typename Store>
void AddDifferences(std::vector<std::string>& out, const char* name, const Store& file,
                    const Store& table, int numberBase) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < std::max(file.size(), table.size()); ++i) {
        if (i >= file.size() || i >= table.size() || file[i] != table[i])
            positions.push_back(i);
    }
    if (positions.empty())
        return;
    std::string text = std::string(name) + " at ";
    for (std::size_t k = 0; k < positions.size() && k < kMostPositionsNamed; ++k)
        text += (k == 0 ? "" : ", ") +
                std::to_string(positions[k] + static_cast<std::size_t>(numberBase));
    if (positions.size() > kMostPositionsNamed)
        text += " and " + std::to_string(positions.size() - kMostPositionsNamed) + " more";
    out.push_back(text);
}

} // namespace

CsvSetup CsvFromSetup(const CPxcconfigDoc& setup) {
    CsvSetup table;
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        CsvGroup group;
        group.label = setup.m_labels[g];
        const std::vector<std::uint8_t>& codes = setup.m_zoneGroups[g];
        // A shorter code list leaves the remaining zones 0; codes past the array are not carried.
        std::copy_n(codes.begin(), std::min(codes.size(), group.zones.size()), group.zones.begin());
        table.groups[g] = std::move(group);
    }
    table.audioClass = setup.m_settings[SLOT_AUDIO_CLASS];
    table.splitters = setup.m_settings[SLOT_SPLITTERS];
    table.zonePaging = setup.m_settings[SLOT_ZONE_PAGING];
    table.silenceTimeout = setup.m_settings[SLOT_SILENCE_TIMEOUT];
    table.maxPagingEnabled = setup.m_settings[SLOT_MAX_PAGING_ENABLED];
    table.maxPagingDuration = setup.m_settings[SLOT_MAX_PAGING_DURATION];
    std::vector<int> music;
    for (int zone = 0; zone < kZoneCount; ++zone) {
        // Only a flag of exactly 1 counts, so any other nonzero flag is dropped here and reported
        // by CsvLeavesOut. Index 0 is zone 1.
        if (setup.m_bgMusic[static_cast<std::size_t>(zone)] == 1)
            music.push_back(zone + 1);
    }
    table.backgroundMusic = std::move(music);
    return table;
}

void PutCsv(const CsvSetup& table, CPxcconfigDoc& setup) {
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        if (!table.groups[g])
            continue;
        setup.m_labels[g] = table.groups[g]->label;
        std::vector<std::uint8_t>& codes = setup.m_zoneGroups[g];
        // Grows a short list but never shrinks a long one, so codes past the table's zones stay.
        codes.resize(std::max(codes.size(), table.groups[g]->zones.size()));
        std::copy(table.groups[g]->zones.begin(), table.groups[g]->zones.end(), codes.begin());
    }
    const auto put = [&](const std::optional<int>& value, int slot) {
        if (value)
            setup.m_settings[static_cast<std::size_t>(slot)] = *value;
    };
    put(table.audioClass, SLOT_AUDIO_CLASS);
    put(table.splitters, SLOT_SPLITTERS);
    put(table.zonePaging, SLOT_ZONE_PAGING);
    put(table.silenceTimeout, SLOT_SILENCE_TIMEOUT);
    put(table.maxPagingEnabled, SLOT_MAX_PAGING_ENABLED);
    put(table.maxPagingDuration, SLOT_MAX_PAGING_DURATION);
    // An empty list still clears the flags; only an absent one leaves them alone. Zones must be 1
    // to kZoneCount, since zone - 1 is used as an index unchecked.
    if (table.backgroundMusic) {
        std::fill_n(setup.m_bgMusic.begin(), kZoneCount, 0);
        for (const int zone : *table.backgroundMusic)
            setup.m_bgMusic[static_cast<std::size_t>(zone - 1)] = 1;
    }
}

void NewSetupFromCsv(const CsvSetup& table, CPxcconfigDoc& setup) {
    CPxcconfigDoc next;
    // The defaults go in before PutCsv, which then overwrites just the settings the table has.
    next.m_settings[SLOT_AUDIO_CLASS] = kDefaultAudioClass;
    next.m_settings[SLOT_SPLITTERS] = kDefaultSplitters;
    next.m_settings[SLOT_ZONE_PAGING] = kDefaultZonePaging;
    next.m_settings[SLOT_SILENCE_TIMEOUT] = kDefaultSilenceTimeout;
    next.m_settings[SLOT_MAX_PAGING_ENABLED] = kDefaultMaxPagingEnabled;
    next.m_settings[SLOT_MAX_PAGING_DURATION] = kDefaultMaxPagingDuration;
    PutCsv(table, next);
    next.StampSavedVersion();
    // Only these four stores are exchanged; whatever else setup holds stays as it was.
    setup.m_bgMusic.swap(next.m_bgMusic);
    setup.m_labels.swap(next.m_labels);
    setup.m_settings.swap(next.m_settings);
    setup.m_zoneGroups.swap(next.m_zoneGroups);
}

std::vector<std::string> CsvLeavesOut(const CPxcconfigDoc& setup) {
    std::vector<std::string> out;
    CsvSetup table;
    CsvProblems problems;
    // Going through the text makes the reader's own checks apply. If it refuses, its problems are
    // the whole answer, as there is no table to compare.
    if (!ReadSetupCsv(WriteSetupCsv(CsvFromSetup(setup)), table, problems)) {
        for (const CsvProblem& problem : problems)
            out.push_back("a value the table refuses: " + problem.Text());
        return out;
    }
    CPxcconfigDoc back;
    NewSetupFromCsv(table, back);
    AddDifferences(out, "background-music flags", setup.m_bgMusic, back.m_bgMusic, 1);
    AddDifferences(out, "labels", setup.m_labels, back.m_labels, 0);
    AddDifferences(out, "setting slots", setup.m_settings, back.m_settings, 0);
    AddDifferences(out, "zone groups", setup.m_zoneGroups, back.m_zoneGroups, kFirstGroupId);
    return out;
}
