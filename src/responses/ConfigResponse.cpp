/*
 * Handles the controller's answer to a configuration query: the status byte picks the course, and
 * an accepted response is decoded into the current setup. With ZC_OK the decode runs at once and a
 * message box gives the verdict; the problem statuses ask first and decode only on Yes. Both ways
 * meet in DecodeIntoSetup, which reads the whole response before it touches the setup, so a short
 * body changes nothing. The result of 1 or 0 rests on group IDs and music zones, not on refused
 * options.
 */
#include "ConfigExchange.h"
#include "ControllerConfiguration.h"
#include "CurrentSetup.h"
#include "FrameCodec.h"
#include "MessageBox.h"
#include "OutputSink.h"
#include "ProtocolCodes.h"
#include "ResponseOutput.h"
#include "pxcconfigDoc.h"

namespace {

const char* const kHandler = "ProcessConfigResp";

const char* const kDownloaded = "Successfully downloaded configuration from the Zone Controller.";
const char* const kDownloadIncomplete =
    "The configuration downloaded from the Zone Controller is incomplete.\nThe output list "
    "names the refused fields.";

// The body must hold every field at its fixed position, the list of n zones included;
// when it does not, the line saying so has been given.
bool IsComplete(LinkMessageView message) {
    return BodyHolds(message, ConfigurationResponseLength(message), kHandler);
}

// Decodes into the current setup: the refused bytes' lines first, in order, then the values,
// then every view reloads. Empty when there is no form or setup, or the body is short.
std::optional<ControllerConfiguration> DecodeIntoSetup(LinkMessageView message) {
    CPxcconfigDoc* doc = GetCurrentSetup();
    if (!GetActiveView() || !doc)
        return std::nullopt;
    // ProcessConfigResp has checked this already on its own paths, but DecodeConfiguration can
    // also be called directly, so the check is made here for every caller.
    if (!IsComplete(message))
        return std::nullopt;
    std::optional<ControllerConfiguration> configuration = DecodeConfigurationResponse(message);
    if (!configuration)
        return std::nullopt;
    for (const RefusedField& refusal : configuration->refused)
        AppendLine(refusal.line);
    // The setup's present settings serve as the base, so components that were not filled and
    // options that were refused keep their values. They are read before ApplySettings starts
    // writing.
    ApplySettings(SettingsFromConfiguration(*configuration, SettingsFromSetup(*doc)), *doc);
    // ApplySettings updates no view, so without this call the form would go on showing the old
    // values.
    doc->UpdateAllViews();
    doc->NoteChange("Get Configuration");
    return configuration;
}

// Completeness comes first, so that the user is never asked about a response that could not be
// shown. Any answer but Yes leaves the setup as it was.
int AskToDisplay(LinkMessageView message, const char* prompt) {
    if (!IsComplete(message))
        return 0;
    if (AskDefaultNo(prompt, BoxIcon::Stop, BoxButtons::YesNo) != BoxAnswer::Yes)
        return 0;
    return DecodeConfiguration(message);
}

} // namespace

int ProcessConfigResp(LinkMessageView message) {
    // Only the status byte is required at this point, so a short answer can still report its
    // status. The offset is an index, hence the + 1: body[4] needs five bytes.
    if (!BodyHolds(message, BODY_OFFSET_STATUS + 1, kHandler))
        return 0;
    const int status = message.At(BODY_OFFSET_STATUS);
    switch (status) {
    case ZC_OK: {
        if (!IsComplete(message))
            return 0;
        const std::optional<ControllerConfiguration> configuration = DecodeIntoSetup(message);
        // Reached without a form or a setup as well; no verdict is shown then, as nothing was
        // stored.
        if (!configuration)
            return 0;
        // A refused byte leaves the setup mixing its own values with the controller's.
        // The verdict also in the output list, so that a saved output and the log keep it.
        if (configuration->refused.empty()) {
            AppendLine(kDownloaded);
            ShowMessageBox(kDownloaded, BoxIcon::Information);
        } else {
            AppendLine("The configuration downloaded from the Zone Controller is incomplete.");
            ShowMessageBox(kDownloadIncomplete, BoxIcon::Exclamation);
        }
        // A refused option alone still returns 1: with a bad silence timeout and good groups and
        // music, the user sees the incomplete message while the caller gets success.
        return configuration->GroupsAndMusicAccepted() ? 1 : 0;
    }
    case ZC_NO_DEVICES:
        // Class and splitters are read next, so the body must reach body[6]. The full length is
        // not asked for yet, because the answer of a controller that was never programmed is
        // settled by these two bytes.
        if (!BodyHolds(message, kConfigSplittersOffset + 1, kHandler))
            return 0;
        // A controller that was never programmed answers with class 255 and no splitters.
        if (message.At(kConfigClassOffset) == 255 && message.At(kConfigSplittersOffset) == 0) {
            ShowMessageBox("Zone Controller was never previously programmed. No splitters were "
                           "detected.",
                           BoxIcon::Stop);
            return 0;
        }
        return AskToDisplay(message,
                            "Error. No splitters were detected. Display retrieved configuration "
                            "anyway?");
    case ZC_CLASS_MISMATCH:
        return AskToDisplay(message, "Error. Detected an audio class of wiring mismatch with the "
                                     "Zone Controller configuration.\nDisplay Zone Controller "
                                     "system configuration anyway?");
    case ZC_NUM_DEVICES_MISMATCH:
        return AskToDisplay(message, "Error. Detected a number of splitters mismatch with the "
                                     "Zone Controller configuration.\nDisplay Zone Controller "
                                     "configuration anyway?");
    case ZC_SYS_CFG_PROB:
        return AskToDisplay(message,
                            "Error. Detected an audio class of wiring and number of splitters "
                            "mismatch with the Zone Controller configuration.\nDisplay Zone "
                            "Controller system configuration anyway?");
    case ZC_NOT_PROGRAMMED:
        return AskToDisplay(message, "Zone Controller was never previously programmed.\nDisplay "
                                     "Zone Controller system configuration anyway?");
    case ZC_SILENCE_TMOUT_PRB:
        return AskToDisplay(message, "Error. Detected an invalid Silence Detection timeout "
                                     "value. Display retrieved configuration anyway?");
    case ZC_ZONE_PMODE_PRB:
        return AskToDisplay(message, "Error. Detected an invalid Zone Paging Mode. Display "
                                     "retrieved configuration anyway?");
    case ZC_MAX_PAGING_DURATION_PRB:
        return AskToDisplay(message, "Error. Detected an invalid Maximum Paging Duration value. "
                                     "Display retrieved configuration anyway?");
    default:
        // A status without a case of its own is only named in the output list: no box appears and
        // the setup is untouched.
        AppendLine(FormatText("Get Configuration Result: Received Status code: %s.",
                              StatusCodeName(static_cast<unsigned>(status)).c_str()));
        return 0;
    }
}

// Gives no verdict of its own; refused bytes show up only as their lines in the output list. An
// empty result counts as failure and is tested before it is dereferenced.
int DecodeConfiguration(LinkMessageView message) {
    const std::optional<ControllerConfiguration> configuration = DecodeIntoSetup(message);
    return configuration && configuration->GroupsAndMusicAccepted() ? 1 : 0;
}
