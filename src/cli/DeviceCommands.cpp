#include "Commands.h"

#include "CliOutput.h"
#include "ConfigSettings.h"
#include "ControllerConfiguration.h"
#include "ControllerIdentity.h"
#include "ControllerSession.h"
#include "Dispatcher.h"
#include "ExitCode.h"
#include "HeldConfiguration.h"
#include "Json.h"
#include "Latin1.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "OutputSink.h"
#include "ProtocolCodes.h"
#include "RequestBodies.h"
#include "RequestTimeouts.h"
#include "SendChecks.h"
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

int StatusOf(const LinkMessage& answer) {
    const LinkMessageView view{answer.get()};
    return view.Has(4) ? view.At(4) : -1;
}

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

// The window's restore point: what the controller held before this send, with the labels of
// the setup being sent. None for a controller that was never programmed.
int Backup(CControllerSession& session, CCliOutput& out, const CPxcconfigDoc& doc,
           const std::string& path) {
    std::optional<ControllerConfiguration> held;
    if (const int result = AskConfiguration(session, out, &held); result != kExitDone)
        return result;
    if (IsNeverProgrammed(*held) || !CarriesConfiguration(held->status)) {
        out.Line(ConfigStatusWords(held->status) + " No backup was made.");
        return kExitDone;
    }
    // The setup's name, as the window names it: the file name without its extension.
    const CSetupBackups backups(WindowDataFolder(), std::filesystem::path(path).stem().string());
    std::string reason;
    const std::string written =
        backups.Write(BackupFileBytes(doc, *held), std::time(nullptr), reason);
    if (written.empty()) {
        out.Error("Cannot write the backup into " + backups.Folder() + ": " + reason +
                  ". Nothing was sent.");
        return kExitFile;
    }
    out.Message("Backup of the Zone Controller's configuration: " + written);
    return kExitDone;
}

} // namespace

// Who the controller is, as the window's port pane and log name it.
JsonValue IdentityJson(const ControllerIdentity& identity) {
    JsonValue json = JsonValue::Object();
    json.Set("firmware", JsonValue::Text(identity.firmware ? identity.FirmwareText() : ""));
    JsonValue serials = JsonValue::Array();
    for (const std::string& serial : identity.serials)
        serials.Add(JsonValue::Text(Latin1ToUtf8(serial)));
    json.Set("serialNumbers", std::move(serials));
    json.Set("identified", JsonValue::Bool(identity.IsIdentified()));
    json.Set("fingerprint", JsonValue::Text(identity.Fingerprint()));
    return json;
}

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
    CIdentityReader identity;
    // Printed once the controller has said who it is, after that.
    std::vector<std::string> printed;
    for (const Report& report : reports) {
        LinkMessage answer;
        if (const int result = session.Ask(QueryBody(report.code), &answer); result != kExitDone)
            return result;
        identity.Take(LinkMessageView{answer.get()});
        CCollectedWords words;
        ProcessIncomming(LinkMessageView{answer.get()});
        for (const BoxRequest& box : words.boxes)
            words.lines.push_back(box.text);
        // A status the window shows nothing for is a refusal here: saying nothing would pass
        // for an empty report.
        if (words.lines.empty() && StatusOf(answer) != ZC_OK) {
            out.Error(std::string(RequestName(*ResponseKindOf(LinkMessageView{answer.get()}))) +
                      ": the Zone Controller answered with the status " +
                      StatusCodeName(static_cast<unsigned>(StatusOf(answer))) + ".");
            return kExitRefused;
        }
        JsonValue lines = JsonValue::Array();
        for (const std::string& line : words.lines) {
            printed.push_back(line);
            lines.Add(JsonValue::Text(Latin1ToUtf8(line)));
        }
        json.Set(report.key, std::move(lines));
    }
    const ControllerIdentity identified = identity.Identity();
    g_logFile.WriteEntry("Zone Controller on %s: %s (%s)", session.Port().c_str(),
                         identified.Description().c_str(), identified.Fingerprint().c_str());
    if (args.json) {
        json.Set("identity", IdentityJson(identified));
        out.Block(WriteJson(json));
        return kExitDone;
    }
    out.Message(session.Port() + " \u2013 " + identified.Summary());
    for (const std::string& line : printed)
        out.Line(line);
    return kExitDone;
}

int RunGet(const Arguments& args, CCliOutput& out) {
    CPxcconfigDoc doc;
    if (!args.into.empty()) {
        if (const int result = Load(args.into, doc, out); result != kExitDone)
            return result;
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
    LinkMessage answer;
    if (const int result = session.Ask(BuildConfigCommand(settings, activeZones), &answer);
        result != kExitDone)
        return result;
    const int status = StatusOf(answer);
    const char* verdict = CommandVerdictText(status);
    if (status != ZC_OK) {
        out.Error(verdict ? verdict
                          : "Send Configuration: the Zone Controller answered with the status " +
                                StatusCodeName(static_cast<unsigned>(status)) + ".");
        return kExitRefused;
    }
    out.Line(verdict);
    if (!args.verify)
        return kExitDone;
    std::optional<ControllerConfiguration> held;
    if (const int result = AskConfiguration(session, out, &held); result != kExitDone)
        return result;
    if (!CarriesConfiguration(held->status)) {
        out.Error("Verify: " + ConfigStatusWords(held->status));
        return kExitRefused;
    }
    const int result = Differences(out, args, path, ControllerName(session),
                                   CompareWithHeld(settings, activeZones, *held));
    if (result == kExitDone)
        out.Line("Verified: the Zone Controller holds the configuration sent.");
    return result;
}
