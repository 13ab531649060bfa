#include "Dispatcher.h"

#include <algorithm>
#include <string>

#include "ConfigExchange.h"
#include "ControllerFacts.h"
#include "MessageBox.h"
#include "ProtocolCodes.h"
#include "ResponseOutput.h"
#include "SystemInfoReports.h"

namespace {

struct Verdict {
    int status;
    BoxIcon icon;
    const char* text;
};

// The controller's verdicts on the configuration command; any other status is not shown.
constexpr Verdict kVerdicts[] = {
    {ZC_OK, BoxIcon::Information, "Zone Controller was successfully programmed."},
    {ZC_NO_DEVICES, BoxIcon::Stop,
     "No splitters were detected. Unable to program the Zone Controller."},
    {ZC_BAD_DATA, BoxIcon::Stop,
     "Zone Controller received bad zone configuration data. Unable to program the Zone "
     "Controller."},
    {ZC_CLASS_MISMATCH, BoxIcon::Stop,
     "Detected an Audio Class of wiring mismatch. Unable to program the Zone Controller."},
    {ZC_NUM_DEVICES_MISMATCH, BoxIcon::Stop,
     "Detected Number of Splitters mismatch. Unable to program the Zone Controller."},
    {ZC_SYS_CFG_PROB, BoxIcon::Stop,
     "Detected an Audio Class of wiring and Number of Splitters mismatch. Unable to program "
     "the Zone Controller."},
    {ZC_FLASH_WRITE_FAILED, BoxIcon::Stop,
     "Zone Controller failed to store configuration data. Unable to program the Zone "
     "Controller."},
    {ZC_FLASH_READ_FAILED, BoxIcon::Stop,
     "Zone Controller failed to read back the stored configuration data.\nUnable to "
     "successfully configure Background Music zone."},
    {ZC_SILENCE_TMOUT_PRB, BoxIcon::Stop,
     "Detected an invalid Silence Detection timeout value. Unable to program the Zone "
     "Controller."},
    {ZC_ZONE_PMODE_PRB, BoxIcon::Stop,
     "Detected an invalid Zone Paging Mode. Unable to program the Zone Controller."},
    {ZC_MAX_PAGING_DURATION_PRB, BoxIcon::Stop,
     "Detected an invalid Maximum Paging Duration value. Unable to program the Zone "
     "Controller."},
};

// Touched only on the user-interface thread.
MessageConsumer& Consumer() {
    static MessageConsumer consumer;
    return consumer;
}

} // namespace

void SetMessageConsumer(MessageConsumer consumer) {
    Consumer() = std::move(consumer);
}

const char* CommandVerdictText(int status) {
    for (const Verdict& verdict : kVerdicts) {
        if (verdict.status == status)
            return verdict.text;
    }
    return nullptr;
}

int ProcessIncomming(LinkMessageView message) {
    if (Consumer() && Consumer()(message))
        return 0;
    if (!BodyHolds(message, 3, "ProcessIncomming"))
        return 0;
    switch (message.At(2)) {
    case MSG_TYPE_COMMAND:
        ProcessCommandResp(message);
        break;
    case MSG_TYPE_QUERY:
        ProcessQueryResp(message);
        break;
    case MSG_TYPE_DIAGNOSTIC:
        ProcessDiagnosticMsg(message);
        break;
    default:
        AppendLine("ProcessIncomming: Invalid message type.");
        break;
    }
    return 0;
}

int ProcessQueryResp(LinkMessageView message) {
    if (!BodyHolds(message, 4, "ProcessQueryResp"))
        return 0;
    switch (message.At(3)) {
    case QRY_CODE_NONE:
        return 0;
    case QRY_CODE_VERS:
        return ReportFirmwareVersions(message);
    case QRY_CODE_CFG:
        return ProcessConfigResp(message);
    case QRY_DEV_STATES:
        return ReportSplitterStatus(message);
    case QRY_DEV_SNUM:
        return ReportSerialNumbers(message);
    default:
        AppendLine("ProcessQueryResp: Invalid function code.");
        return 0;
    }
}

void ProcessCommandResp(LinkMessageView message) {
    if (!BodyHolds(message, BODY_OFFSET_STATUS + 1, "ProcessCommandResp"))
        return;
    const int status = message.Status();
    for (const Verdict& verdict : kVerdicts) {
        if (verdict.status == status) {
            LearnedFromController().RecordSend("Send Configuration", status == ZC_OK, verdict.text);
            ShowMessageBox(verdict.text, verdict.icon);
            return;
        }
    }
}

void ProcessDiagnosticMsg(LinkMessageView message) {
    if (!BodyHolds(message, 5, "ProcessDiagnosticMsg"))
        return;
    // The text ends at its zero byte, or with the body when the controller sent none.
    const std::uint8_t* begin = message.Body() + 5;
    const std::uint8_t* end = std::find(begin, message.Body() + message.Length(), 0);
    AppendLine(std::string(begin, end));
}
