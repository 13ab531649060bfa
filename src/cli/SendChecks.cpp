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
    if (settings.splitters < kMinSplitters || settings.splitters > kMaxSplitters)
        failures.push_back("Number of Splitters " + std::to_string(settings.splitters) + ": " +
                           RangePromptText(kMinSplitters, kMaxSplitters));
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
