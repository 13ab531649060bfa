/*
 * Checks a configuration against the ranges and zone code rules and puts the failures into words.
 * The plain fields go through one table of limits, the zone codes through the range check and then
 * the duplicate check. A failure does not end the run, so the list names all that was found at
 * once.
 */
#include "SendChecks.h"

#include "ConfigSettings.h"
#include "MessageBox.h"
#include "ZoneChecks.h"

std::vector<std::string> SendCheckFailures(const ConfigSettings& checked) {
    std::vector<std::string> failures;
    ConfigSettings settings = checked;
    // Every field the controller checks, so that a refusal is found before the backup and
    // the send, not after.
    struct Field {
        const char* name;
        int value;
        int low;
        int high;
    };
    const Field fields[] = {
        {"Audio Class of wiring", settings.audioClass, 0, 1},
        {"Number of Splitters", settings.splitters, kMinSplitters, kMaxSplitters},
        {"Zone Paging", settings.zonePaging, 0, 1},
        {"Silence Detection Timeout", settings.silenceTimeout, kMinSilenceTimeout,
         kMaxSilenceTimeout},
        {"Maximum Paging Duration in force", settings.maxPagingEnabled, 0, 1},
        {"Maximum Paging Duration", settings.maxPagingDuration, kMinPagingDuration,
         kMaxPagingDuration},
    };
    for (const Field& field : fields) {
        // Both limits are allowed values. An audio class of 2 is outside 0 to 1 and gives a line
        // starting "Audio Class of wiring 2: ".
        if (field.value < field.low || field.value > field.high)
            failures.push_back(std::string(field.name) + " " + std::to_string(field.value) + ": " +
                               RangePromptText(field.low, field.high));
    }
    // The form's list shows no entry for a class it does not have.
    const int classIndex =
        settings.audioClass == 0 || settings.audioClass == 1 ? settings.audioClass : -1;
    for (const ZoneCodeReset& reset :
         CheckZoneRanges(settings.zoneCodes, classIndex, settings.splitters))
        failures.push_back(reset.Failure());
    for (const ZoneCodeReset& reset : CheckAllDuplicates(settings.zoneCodes))
        failures.push_back(reset.Failure());
    return failures;
}

// An empty list still yields the heading that says it cannot be sent, so call this only when there
// are failures.
std::string SendCheckText(const std::string& what, const std::vector<std::string>& failures) {
    std::string text = what + " cannot be sent:";
    for (const std::string& failure : failures)
        text += "\n" + failure;
    return text;
}
