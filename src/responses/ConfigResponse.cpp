#include "ConfigExchange.h"
#include "CurrentSetup.h"
#include "MessageBox.h"
#include "OutputSink.h"
#include "ProtocolCodes.h"
#include "ResponseOutput.h"
#include "pxcconfigDoc.h"

namespace {

// Fixed positions of the configuration response; n = body[kMusicCount].
constexpr int kClassOffset = 5;
constexpr int kSplittersOffset = 6;
constexpr int kGroupsOffset = 7;
constexpr int kGroupsEnd = 61; // one past the 54 bytes of group records
constexpr int kMusicCount = 61;
constexpr int kMusicOffset = 62;
constexpr int kTrailerBytes = 4; // paging, silence, in force, duration after the list

constexpr int kFirstGroupId = 91;
constexpr int kLastGroupId = 99;

const char* const kHandler = "ProcessConfigResp";

// Every zone and splitter code the largest installation has; the reader applies no other
// check, whatever the class and splitter count just received.
bool IsAcceptedZoneCode(int code) {
    return (code >= 0 && code <= 68) || (code >= 71 && code <= 87);
}

// The body must hold every field at its fixed position, the list of n zones included;
// when it does not, the line saying so has been given.
bool IsComplete(LinkMessageView message) {
    return BodyHolds(message, kMusicOffset + kTrailerBytes, kHandler) &&
           BodyHolds(message, kMusicOffset + message.At(kMusicCount) + kTrailerBytes, kHandler);
}

// Reads the group records: an ID 91..99 opens its group, then five accepted codes fill its
// components; unaccepted codes are passed over without advancing.
int DecodeGroups(LinkMessageView message, CPxcconfigDoc& doc) {
    int result = 1;
    int group = -1;
    int component = 0;
    for (int offset = kGroupsOffset; offset < kGroupsEnd; ++offset) {
        const int value = message.At(offset);
        if (group < 0) {
            if (value >= kFirstGroupId && value <= kLastGroupId) {
                group = value - kFirstGroupId;
                component = 0;
            } else {
                AppendLine(FormatText(
                    "Get Configuration Result: Error. Expected Logical Zone Group ID, received: %d",
                    value));
                result = 0;
            }
        } else if (IsAcceptedZoneCode(value)) {
            doc.SetZoneCode(group, component, value);
            if (++component == kComponentCount)
                group = -1;
        }
    }
    return result;
}

int DecodeBgMusic(LinkMessageView message, CPxcconfigDoc& doc) {
    int result = 1;
    for (int zone = 0; zone < kZoneCount; ++zone)
        doc.SetBgMusicZone(zone, 0);
    const int count = message.At(kMusicCount);
    for (int offset = kMusicOffset; offset < kMusicOffset + count; ++offset) {
        const int value = message.At(offset);
        if (value >= 1 && value <= kZoneCount) {
            doc.SetBgMusicZone(value - 1, 1);
        } else {
            AppendLine(FormatText(
                "Get Configuration Result: Error. Received an invalid Background Music zone "
                "data: %d.",
                value));
            result = 0;
        }
    }
    return result;
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// The four options after the list; a rejected value is reported and leaves the setup's own.
void DecodeOptions(LinkMessageView message, CPxcconfigDoc& doc) {
    const int trailer = kMusicOffset + message.At(kMusicCount);
    const int paging = message.At(trailer);
    if (InRange(paging, 0, 1))
        doc.SetZonePaging(paging);
    else
        AppendLine(FormatText(
            "Get Configuration Result: Error. Received an invalid Zone Paging Mode: %d.", paging));
    const int silence = message.At(trailer + 1);
    if (InRange(silence, 3, 30))
        doc.SetSilenceTimeout(silence);
    else
        AppendLine(FormatText(
            "Get Configuration Result: Error. Received an invalid Silence Detection Timeout: %d.",
            silence));
    const int inForce = message.At(trailer + 2);
    if (InRange(inForce, 0, 1))
        doc.SetMaxPagingEnabled(inForce);
    else
        AppendLine(FormatText(
            "Get Configuration Result: Error. Received an invalid Page Duration Setup: %d.",
            inForce));
    const int duration = message.At(trailer + 3);
    if (InRange(duration, 1, 60))
        doc.SetMaxPagingDuration(duration);
    else
        AppendLine(FormatText(
            "Get Configuration Result: Error. Received an invalid Maximum Page Duration: %d.",
            duration));
}

int AskToDisplay(LinkMessageView message, const char* prompt) {
    if (!IsComplete(message))
        return 0;
    if (ShowMessageBox(prompt, BoxIcon::Stop, BoxButtons::YesNo) != BoxAnswer::Yes)
        return 0;
    return DecodeConfiguration(message);
}

} // namespace

int ProcessConfigResp(LinkMessageView message) {
    if (!BodyHolds(message, kClassOffset, kHandler))
        return 0;
    const int status = message.At(4);
    switch (status) {
    case ZC_OK: {
        if (!IsComplete(message))
            return 0;
        const int result = DecodeConfiguration(message);
        if (result == 1)
            ShowMessageBox("Successfully downloaded configuration from the Zone Controller.",
                           BoxIcon::Information);
        return result;
    }
    case ZC_NO_DEVICES:
        if (!BodyHolds(message, kSplittersOffset + 1, kHandler))
            return 0;
        // A controller that was never programmed answers with class 255 and no splitters.
        if (message.At(kClassOffset) == 255 && message.At(kSplittersOffset) == 0) {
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
    case 16:
        return AskToDisplay(message, "Error. Detected an invalid Maximum Paging Duration value. "
                                     "Display retrieved configuration anyway?");
    default:
        AppendLine(FormatText("Get Configuration Result: Received Status code: %s.",
                              StatusCodeName(static_cast<unsigned>(status)).c_str()));
        return 0;
    }
}

int DecodeConfiguration(LinkMessageView message) {
    CPxcconfigDoc* doc = GetCurrentSetup();
    if (!GetActiveView() || !doc)
        return 0;
    if (!IsComplete(message))
        return 0;
    doc->SetAudioClass(message.At(kClassOffset));
    doc->SetSplitterCount(message.At(kSplittersOffset));
    int result = DecodeGroups(message, *doc);
    if (DecodeBgMusic(message, *doc) == 0)
        result = 0;
    DecodeOptions(message, *doc);
    doc->UpdateAllViews();
    return result;
}
