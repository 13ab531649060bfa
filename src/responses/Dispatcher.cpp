/*
 * Takes a received message through up to three steps: the consumer may take it, a quiet
 * expectation of its kind may mute it, and what is left goes by message type, then by function
 * code, to the handler that reports it. ProcessDuringRun differs in the last step: boxes become
 * output lines, and lines that answer a known request are prefixed as late. The consumer, the
 * quiet kinds, the view and the facts all live in the calling thread's context, so a context must
 * be bound before the calls meant for it.
 */
#include "Dispatcher.h"

#include "ControllerContext.h"

#include <algorithm>
#include <string>

#include "ConfigExchange.h"
#include "ControllerFacts.h"
#include "MessageBox.h"
#include "OutputSink.h"
#include "ProtocolCodes.h"
#include "ResponseOutput.h"
#include "SystemInfoReports.h"

namespace {

// The sentence of a row is shown in the box, stored with the last send and returned by
// CommandVerdictText; only the ZC_OK row counts as a success.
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

MessageConsumer& Consumer() {
    return CControllerContext::Current().consumer;
}

// The kinds whose next answer is quiet.
std::vector<RequestKind>& QuietKinds() {
    return CControllerContext::Current().quietKinds;
}

// Takes the quiet expectation of the message's kind; true when there was one.
bool TakeQuiet(LinkMessageView message) {
    const std::optional<RequestKind> kind = ResponseKindOf(message);
    if (!kind)
        return false;
    auto& kinds = QuietKinds();
    const auto found = std::find(kinds.begin(), kinds.end(), *kind);
    if (found == kinds.end())
        return false;
    // ExpectQuietAnswer never lists a kind twice, so erasing this one entry lets the following
    // answer of the kind speak again.
    kinds.erase(found);
    return true;
}

// No view and boxes that nobody sees, for one dispatch.
class CSilence {
public:
    // The view is read before the body clears it, so that the destructor can put it back. Only the
    // view and the boxes are muted: a verdict handled meanwhile still reaches RecordSend.
    CSilence() : m_view(GetActiveView()), m_boxes([](const BoxRequest&) {}) {
        SetActiveView(nullptr);
    }
    ~CSilence() { SetActiveView(m_view); }
    CSilence(const CSilence&) = delete;
    CSilence& operator=(const CSilence&) = delete;

private:
    COutputSink* m_view;
    CBoxesInstead m_boxes;
};

// The output list for the handling of a late answer: each line says what it answers.
class CLateAnswerLines : public COutputSink {
public:
    explicit CLateAnswerLines(RequestKind kind)
        : m_view(GetActiveView()),
          m_prefix(std::string("a late answer to ") + RequestName(kind) + ": ") {
        // With no view, none is set here either: lines are dropped as before, and the Append
        // methods can count on m_view not being null.
        SetActiveView(m_view ? this : nullptr);
    }
    ~CLateAnswerLines() override { SetActiveView(m_view); }
    CLateAnswerLines(const CLateAnswerLines&) = delete;
    CLateAnswerLines& operator=(const CLateAnswerLines&) = delete;

    int AppendOutput(const std::string& text) override {
        return m_view->AppendOutput(m_prefix + text);
    }
    // Forwarded on its own because the base version would pass file-system text to AppendOutput,
    // and the real view would take it for 8-bit text.
    int AppendSystemOutput(const std::string& text) override {
        return m_view->AppendSystemOutput(m_prefix + text);
    }

private:
    COutputSink* m_view;
    std::string m_prefix;
};

int Dispatch(LinkMessageView message) {
    // Three bytes are enough here, as the type is read at index 2; the handlers check for the
    // bytes they read beyond it.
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

} // namespace

void ExpectQuietAnswer(RequestKind kind) {
    auto& kinds = QuietKinds();
    // Asking twice before an answer arrives still mutes one answer only.
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        kinds.push_back(kind);
}

void CancelQuietAnswer(RequestKind kind) {
    auto& kinds = QuietKinds();
    // Does nothing when the kind is not expected. An expectation left in place would mute the
    // kind's next answer, however late it comes.
    kinds.erase(std::remove(kinds.begin(), kinds.end(), kind), kinds.end());
}

void CancelQuietAnswers() {
    QuietKinds().clear();
}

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
    // The consumer goes first, so a message it takes leaves the quiet expectation of its kind in
    // place. Calling an empty std::function would throw, hence the test before the call.
    if (Consumer() && Consumer()(message))
        return 0;
    if (TakeQuiet(message)) {
        // Lives until Dispatch has returned, then gives the view and the boxes back.
        CSilence silence;
        return Dispatch(message);
    }
    return Dispatch(message);
}

int ProcessDuringRun(LinkMessageView message) {
    if (Consumer() && Consumer()(message))
        return 0;
    if (TakeQuiet(message)) {
        CSilence silence;
        return Dispatch(message);
    }
    // A box's text is a system text.
    const CBoxesInstead lines([](const BoxRequest& box) { AppendSystemLine(box.text); });
    // A diagnostic message or an unknown code answers no known request: it is dispatched without
    // the prefix, though its boxes still become lines.
    const std::optional<RequestKind> kind = ResponseKindOf(message);
    if (!kind)
        return Dispatch(message);
    // From here on the active view is this wrapper, so a box's text turned into a line gets the
    // prefix too: a late ZC_OK reads "a late answer to Send Configuration: Zone Controller was
    // successfully programmed."
    const CLateAnswerLines late(*kind);
    // A configuration is not decoded behind the run, and a verdict without a sentence has
    // none to say: both are said by their status.
    if (kind == RequestKind::GetConfiguration ||
        (kind == RequestKind::SendConfiguration && !CommandVerdictText(message.Status()))) {
        if (BodyHolds(message, BODY_OFFSET_STATUS + 1, "ProcessDuringRun"))
            AppendLine("Received Status code: " + StatusCodeName(message.Status()) + ".");
        return 0;
    }
    return Dispatch(message);
}

int ProcessQueryResp(LinkMessageView message) {
    // Dispatch has made sure of three bytes only; the function code is the fourth.
    if (!BodyHolds(message, 4, "ProcessQueryResp"))
        return 0;
    switch (message.At(3)) {
    // Passed over without a line, unlike the unknown codes of the default case.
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
            // Recorded before the box is shown, so the facts already hold the verdict while it is
            // open. A status outside the table records nothing and leaves the settings from
            // NoteSending waiting.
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
    // A body of exactly 5 bytes makes begin and end equal, and an empty line is appended.
    const std::uint8_t* end = std::find(begin, message.Body() + message.Length(), 0);
    AppendLine(std::string(begin, end));
}
