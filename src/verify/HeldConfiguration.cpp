/*
 * A controller's answer about its stored configuration is judged by its status, put into words and
 * compared with an expected setup. The status tests say whether settings came with the answer and
 * whether there was anything to hold. The comparison keeps real differences apart from values that
 * could not be read, so a gap in the answer is not mistaken for a match.
 */
#include "HeldConfiguration.h"

#include "ProtocolCodes.h"

namespace {

struct StatusWords {
    int status;
    const char* words;
};

// ConfigStatusWords searches this table first; a status absent from it still gets a sentence
// there, built from its code name or its number.
constexpr StatusWords kStatusWords[] = {
    {ZC_OK, "The Zone Controller holds a configuration."},
    {ZC_NOT_SUPPORTED, "The Zone Controller does not support this request."},
    {ZC_NO_DEVICES, "The Zone Controller detected no splitters."},
    {ZC_BAD_DATA, "The Zone Controller received bad data."},
    {ZC_CLASS_MISMATCH, "The Zone Controller detected an audio class of wiring mismatch with "
                        "its configuration."},
    {ZC_NUM_DEVICES_MISMATCH, "The Zone Controller detected a number of splitters mismatch "
                              "with its configuration."},
    {ZC_SYS_CFG_PROB, "The Zone Controller detected an audio class of wiring and number of "
                      "splitters mismatch with its configuration."},
    {ZC_FLASH_READ_FAILED, "The Zone Controller failed to read its stored configuration."},
    {ZC_NOT_PROGRAMMED, "The Zone Controller was never programmed."},
    {ZC_SILENCE_TMOUT_PRB, "The Zone Controller holds an invalid silence detection timeout."},
    {ZC_ZONE_PMODE_PRB, "The Zone Controller holds an invalid zone paging mode."},
    {ZC_MAX_PAGING_DURATION_PRB, "The Zone Controller holds an invalid maximum paging duration."},
};

// The audio class that IsNeverProgrammed takes, together with no splitters, as the sign of a blank
// configuration.
constexpr int kBlankClass = 255;

} // namespace

// Several problem statuses count as carrying settings, so true does not mean that the
// configuration is sound. ZC_NO_DEVICES passes here even when IsNeverProgrammed is also true for
// the same answer; the two tests overlap.
bool CarriesConfiguration(int status) {
    switch (status) {
    case ZC_OK:
    case ZC_NO_DEVICES:
    case ZC_CLASS_MISMATCH:
    case ZC_NUM_DEVICES_MISMATCH:
    case ZC_SYS_CFG_PROB:
    case ZC_SILENCE_TMOUT_PRB:
    case ZC_ZONE_PMODE_PRB:
    case ZC_MAX_PAGING_DURATION_PRB:
        return true;
    // Unknown statuses land here as well, so a new code counts as carrying nothing until it is
    // listed above.
    default:
        return false;
    }
}

bool IsNeverProgrammed(const ControllerConfiguration& configuration) {
    // The status alone settles the first case. With ZC_NO_DEVICES both the class and the splitter
    // count must look blank: class 255 with 0 splitters counts as never programmed, class 1 with 0
    // splitters does not.
    return configuration.status == ZC_NOT_PROGRAMMED ||
           (configuration.status == ZC_NO_DEVICES && configuration.audioClass == kBlankClass &&
            configuration.splitters == 0);
}

// Falls back in steps: the table's sentence, then the status name with its number, then the number
// alone. It returns a sentence for any value.
std::string ConfigStatusWords(int status) {
    for (const StatusWords& entry : kStatusWords) {
        if (entry.status == status)
            return entry.words;
    }
    const std::string name = StatusCodeName(static_cast<unsigned>(status));
    // Codes without a name of their own get the name table's fallback sentence instead.
    if (name.rfind("ZC_", 0) != 0)
        return "The Zone Controller answered with an unknown status (" + std::to_string(status) +
               ").";
    return "The Zone Controller answered with the status " + name + " (" + std::to_string(status) +
           ").";
}

HeldComparison CompareWithHeld(const ConfigSettings& expected, int activeZones,
                               const ControllerConfiguration& held) {
    HeldComparison comparison;
    // What the answer leaves out or refuses is reported as such, not as the expected value.
    comparison.differences =
        CompareConfigurations(expected, SettingsFromConfiguration(held, expected), activeZones);
    for (int group = 0; group < kGroupCount; ++group) {
        for (int component = 0; component < kComponentCount; ++component) {
            // The filled flags use the same group-after-group index as the zone codes. Each unset
            // flag adds one line, so an answer without any codes lists every zone of every group.
            if (!held.filled[group * kComponentCount + component])
                comparison.unreadable.push_back("Group " + std::to_string(kFirstGroupId + group) +
                                                ", zone " + std::to_string(component + 1) +
                                                ": missing from the Zone Controller's answer");
        }
    }
    // Refused fields follow the missing ones, with the line each refusal already carries.
    for (const RefusedField& refusal : held.refused)
        comparison.unreadable.push_back(refusal.line);
    return comparison;
}

// The caller chooses the words for the two sides: with "setup" and "controller", a splitter count
// of 3 against 2 reads "Number of splitters: setup 3, controller 2".
std::string DifferenceLine(const ConfigDifference& difference, const char* expectedWord,
                           const char* heldWord) {
    return difference.field + ": " + expectedWord + " " + difference.expected + ", " + heldWord +
           " " + difference.held;
}
