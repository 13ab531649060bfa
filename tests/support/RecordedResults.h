#pragma once

#include <string>

// What the backup's record says after Send and Verify (pxcctl send --verify) on a programmed
// zcsim given this command first: one table for both front ends, which take their answers
// through the same programming run. zcsim counts requests from the run's start: 1-3 identify
// the controller, 4 reads what it holds, 5 sends, 6 reads back.
struct RecordedResult {
    const char* command;
    const char* recorded; // "" when the run stopped before the backup
};

inline constexpr RecordedResult kRecordedResults[] = {
    {"plug", "verified"},
    {"status 4 11", ""},
    {"status 4 4", "verified"},
    {"status 5 3", "refused"},
    {"status 6 4", "not read back"},
    {"ignore 4", ""},
    {"ignore 5", "not known"},
    {"ignore 6", "not read back"},
    {"unplug-at 4", ""},
    {"unplug-at 5", "not known"},
    {"unplug-at 6", "not read back"},
};

inline std::string RecordedAfter(const std::string& command) {
    for (const RecordedResult& row : kRecordedResults)
        if (command == row.command)
            return row.recorded;
    return "(not in the table)";
}
