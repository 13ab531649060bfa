#include "SendChecks.h"

#include "ConfigSettings.h"
#include "MessageBox.h"
#include "ZoneChecks.h"
#include "pxcconfigDoc.h"

namespace {

// The failure itself: the form's message up to the sentence on what the form does about it.
std::string FirstLine(const std::string& message) {
    return message.substr(0, message.find('\n'));
}

} // namespace

std::vector<std::string> SendCheckFailures(const CPxcconfigDoc& doc) {
    std::vector<std::string> failures;
    ConfigSettings settings = SettingsFromSetup(doc);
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
        if (field.value < field.low || field.value > field.high)
            failures.push_back(std::string(field.name) + " " + std::to_string(field.value) + ": " +
                               RangePromptText(field.low, field.high));
    }
    // The form's list shows no entry for a class it does not have.
    const int classIndex =
        settings.audioClass == 0 || settings.audioClass == 1 ? settings.audioClass : -1;
    for (const ZoneCodeReset& reset :
         CheckZoneRanges(settings.zoneCodes, classIndex, settings.splitters))
        failures.push_back(FirstLine(reset.message));
    for (const ZoneCodeReset& reset : CheckAllDuplicates(settings.zoneCodes))
        failures.push_back(FirstLine(reset.message));
    return failures;
}
