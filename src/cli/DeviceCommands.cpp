#include "Commands.h"

#include "CliOutput.h"
#include "ConfigSettings.h"
#include "ControllerConfiguration.h"
#include "ControllerSession.h"
#include "Dispatcher.h"
#include "ExitCode.h"
#include "HeldConfiguration.h"
#include "Json.h"
#include "Latin1.h"
#include "MessageBox.h"
#include "OutputSink.h"
#include "ProtocolCodes.h"
#include "RequestBodies.h"
#include "RequestTimeouts.h"
#include "SendChecks.h"
#include "SendVerifySteps.h"
#include "SetupBackupFile.h"
#include "SetupBackups.h"
#include "SetupJson.h"
#include "SetupStore.h"
#include "WindowSettings.h"
#include "pxcconfigDoc.h"

#include <ctime>
#include <filesystem>
#include <optional>

namespace {

// The window's output list and boxes, for the span of one answer: the report functions are
// the window's own, and what they say, in a line or in a box, is collected as lines.
class CCollectedWords : public COutputSink {
public:
    CCollectedWords() : m_previousView(GetActiveView()) {
        SetActiveView(this);
        m_previousBoxes = SetMessageBoxHandler([this](const BoxRequest& box) {
            boxes.push_back(box);
            return FirstButton(box.buttons) == BoxAnswer::Ok ? BoxAnswer::Ok : BoxAnswer::No;
        });
    }
    ~CCollectedWords() override {
        SetMessageBoxHandler(m_previousBoxes);
        SetActiveView(m_previousView);
    }
    CCollectedWords(const CCollectedWords&) = delete;
    CCollectedWords& operator=(const CCollectedWords&) = delete;

    int AppendOutput(const std::string& text) override {
        lines.push_back(text);
        return static_cast<int>(lines.size()) - 1;
    }

    std::vector<std::string> lines;
    std::vector<BoxRequest> boxes;

private:
    COutputSink* m_previousView;
    BoxHandler m_previousBoxes;
};

// The configuration the controller holds: its answer to the configuration query, read
// whatever its status (a backup wants it even when the controller found a mismatch).
int AskConfiguration(CControllerSession& session, CCliOutput& out,
                     std::optional<ControllerConfiguration>* held) {
    LinkMessage answer;
    if (const int result = session.Ask(ConfigQueryBody(), &answer); result != kExitDone)
        return result;
    *held = DecodeConfigurationResponse(LinkMessageView{answer.get()});
    if (!*held) {
        out.Error("The Zone Controller's answer to Get Configuration is incomplete (" +
                  std::to_string(answer[0]) + " bytes).");
        return kExitRefused;
    }
    return kExitDone;
}

// A configuration that can be taken as the controller's: status 0 and nothing refused.
int AskUsableConfiguration(CControllerSession& session, CCliOutput& out,
                           ControllerConfiguration* held) {
    std::optional<ControllerConfiguration> answer;
    if (const int result = AskConfiguration(session, out, &answer); result != kExitDone)
        return result;
    if (answer->status != ZC_OK) {
        out.Error("Get Configuration: " + ConfigStatusWords(answer->status));
        return kExitRefused;
    }
    if (!answer->refused.empty()) {
        for (const RefusedField& refusal : answer->refused)
            out.Error(refusal.line);
        out.Error("The configuration the Zone Controller holds has values this program does "
                  "not accept; nothing was written.");
        return kExitRefused;
    }
    *held = *answer;
    return kExitDone;
}

int Differences(CCliOutput& out, const Arguments& args, const std::string& expectedName,
                const std::string& heldName, const HeldComparison& comparison) {
    if (args.json) {
        out.Block(WriteJson(DifferencesJson(expectedName, heldName, comparison.differences)));
    } else {
        for (const ConfigDifference& d : comparison.differences)
            out.Message(d.field + ": " + d.expected + " in " + expectedName + ", " + d.held +
                        " in " + heldName);
    }
    for (const std::string& line : comparison.unreadable)
        out.Error(line);
    return comparison.Matches() ? kExitDone : kExitDifferent;
}

std::string ControllerName(const CControllerSession& session) {
    return "the Zone Controller on " + session.Port();
}

int Load(const std::string& path, CPxcconfigDoc& doc, CCliOutput& out) {
    std::string error;
    if (LoadSetup(path, doc, &error))
        return kExitDone;
    out.Error(error);
    return kExitFile;
}

// The step's answer as the window would take it; a stop is said in one line and is exit 3.
int Decide(CControllerSession& session, CCliOutput& out, SendStep step,
           const std::vector<std::uint8_t>& body, StepDecision* decision,
           const char* stopped = "") {
    LinkMessage answer;
    if (const int result = session.Ask(body, &answer); result != kExitDone)
        return result;
    *decision = DecideStep(step, LinkMessageView{answer.get()});
    if (decision->action != StepAction::Stop)
        return kExitDone;
    out.Error(std::string(SendStepName(step)) + ": " + decision->words + stopped);
    return kExitRefused;
}

// The window's restore point: what the controller held before this send, with the labels of
// the setup being sent. None for a controller that was never programmed.
int Backup(CControllerSession& session, CCliOutput& out, const CPxcconfigDoc& doc,
           const std::string& path) {
    StepDecision decision;
    if (const int result = Decide(session, out, SendStep::ReadBefore, ConfigQueryBody(), &decision,
                                  " Nothing was sent; --no-backup sends without a backup.");
        result != kExitDone)
        return result;
    if (!decision.words.empty())
        out.Line(decision.words);
    if (decision.action != StepAction::BackUp)
        return kExitDone;
    // The setup's name, as the window names it: the file name without its extension.
    const CSetupBackups backups(WindowDataFolder(), std::filesystem::path(path).stem().string());
    std::string reason;
    const std::string written =
        backups.Write(BackupFileBytes(doc, *decision.held), std::time(nullptr), reason);
    if (written.empty()) {
        out.Error("Cannot write the backup into " + backups.Folder() + ": " + reason +
                  ". Nothing was sent.");
        return kExitFile;
    }
    out.Message("Backup of the Zone Controller's configuration: " + written);
    return kExitDone;
}

} // namespace

int RunInfo(const Arguments& args, CCliOutput& out) {
    CControllerSession session(args, out);
    if (const int result = session.Open(); result != kExitDone)
        return result;
    struct Report {
        std::uint8_t code;
        const char* key;
    };
    const Report reports[] = {{QRY_CODE_VERS, "firmwareVersions"},
                              {QRY_DEV_STATES, "splitterStatus"},
                              {QRY_DEV_SNUM, "serialNumbers"}};
    JsonValue json = SchemaObject("info");
    json.Set("port", JsonValue::Text(session.Port()));
    for (const Report& report : reports) {
        LinkMessage answer;
        if (const int result = session.Ask(QueryBody(report.code), &answer); result != kExitDone)
            return result;
        CCollectedWords words;
        ProcessIncomming(LinkMessageView{answer.get()});
        for (const BoxRequest& box : words.boxes)
            words.lines.push_back(box.text);
        // A status the window shows nothing for is a refusal here: saying nothing would pass
        // for an empty report.
        const int status = LinkMessageView{answer.get()}.Status();
        if (words.lines.empty() && status != ZC_OK) {
            out.Error(std::string(RequestName(*ResponseKindOf(LinkMessageView{answer.get()}))) +
                      ": the Zone Controller answered with the status " +
                      StatusCodeName(static_cast<unsigned>(status)) + ".");
            return kExitRefused;
        }
        JsonValue lines = JsonValue::Array();
        for (const std::string& line : words.lines) {
            if (!args.json)
                out.Line(line);
            lines.Add(JsonValue::Text(Latin1ToUtf8(line)));
        }
        json.Set(report.key, std::move(lines));
    }
    if (args.json)
        out.Block(WriteJson(json));
    return kExitDone;
}

int RunGet(const Arguments& args, CCliOutput& out) {
    CPxcconfigDoc doc;
    if (!args.into.empty()) {
        if (const int result = Load(args.into, doc, out); result != kExitDone)
            return result;
    }
    // A file that cannot be written is found before the controller is asked.
    if (std::string error; !CanSaveSetup(args.output, &error)) {
        out.Error(error);
        return kExitFile;
    }
    CControllerSession session(args, out);
    if (const int result = session.Open(); result != kExitDone)
        return result;
    ControllerConfiguration held;
    if (const int result = AskUsableConfiguration(session, out, &held); result != kExitDone)
        return result;
    ApplySettings(SettingsFromConfiguration(held, SettingsFromSetup(doc)), doc);
    doc.StampSavedVersion();
    std::string error;
    if (!SaveSetup(args.output, doc, &error)) {
        out.Error(error);
        return kExitFile;
    }
    if (args.json)
        out.Block(WriteJson(SetupToJson(doc)));
    else
        out.Line("Successfully downloaded configuration from the Zone Controller.");
    return kExitDone;
}

int RunCompare(const Arguments& args, CCliOutput& out) {
    CPxcconfigDoc doc;
    if (const int result = Load(args.operands[0], doc, out); result != kExitDone)
        return result;
    CControllerSession session(args, out);
    if (const int result = session.Open(); result != kExitDone)
        return result;
    std::optional<ControllerConfiguration> held;
    if (const int result = AskConfiguration(session, out, &held); result != kExitDone)
        return result;
    if (!CarriesConfiguration(held->status) || IsNeverProgrammed(*held)) {
        out.Error("Get Configuration: " + ConfigStatusWords(held->status));
        return kExitRefused;
    }
    const ConfigSettings expected = SettingsFromSetup(doc);
    return Differences(out, args, args.operands[0], ControllerName(session),
                       CompareWithHeld(expected, ActiveZoneCount(expected), *held));
}

int RunSend(const Arguments& args, CCliOutput& out) {
    const std::string& path = args.operands[0];
    CPxcconfigDoc doc;
    if (const int result = Load(path, doc, out); result != kExitDone)
        return result;
    const std::vector<std::string> failures = SendCheckFailures(doc);
    if (!failures.empty()) {
        for (const std::string& failure : failures)
            out.Error(failure);
        out.Error("Nothing was sent; " + path + " is as it was.");
        return kExitFile;
    }
    CControllerSession session(args, out);
    if (const int result = session.Open(); result != kExitDone)
        return result;
    if (!args.noBackup) {
        if (const int result = Backup(session, out, doc, path); result != kExitDone)
            return result;
    }
    const ConfigSettings settings = SettingsFromSetup(doc);
    const int activeZones = ActiveZoneCount(settings);
    StepDecision decision;
    if (const int result = Decide(session, out, SendStep::Send,
                                  BuildConfigCommand(settings, activeZones), &decision);
        result != kExitDone)
        return result;
    out.Line(decision.words);
    if (!args.verify)
        return kExitDone;
    if (const int result = Decide(session, out, SendStep::ReadBack, ConfigQueryBody(), &decision);
        result != kExitDone)
        return result;
    const int result = Differences(out, args, path, ControllerName(session),
                                   CompareWithHeld(settings, activeZones, *decision.held));
    if (result == kExitDone)
        out.Line(kVerifiedWords);
    return result;
}
