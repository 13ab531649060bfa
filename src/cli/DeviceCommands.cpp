#include "Commands.h"

#include "CliOutput.h"
#include "ConfigSettings.h"
#include "ControllerConfiguration.h"
#include "ControllerFacts.h"
#include "ControllerIdentity.h"
#include "ControllerNames.h"
#include "ControllerSession.h"
#include "Dispatcher.h"
#include "ExitCode.h"
#include "FileNames.h"
#include "HeldConfiguration.h"
#include "IdentityJson.h"
#include "IdentityRecord.h"
#include "InfoRecord.h"
#include "Inventory.h"
#include "Json.h"
#include "Latin1.h"
#include "MessageBox.h"
#include "OutputSink.h"
#include "ProgramNames.h"
#include "ProtocolCodes.h"
#include "RequestBodies.h"
#include "RequestTimeouts.h"
#include "RunRecord.h"
#include "SendChecks.h"
#include "SendVerifySteps.h"
#include "SetupBackups.h"
#include "SetupJson.h"
#include "SetupName.h"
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

// Differences in the text or in the record; its status.
int Differences(CCliOutput& out, JsonValue& fields, const std::string& expectedName,
                const std::string& heldName, const HeldComparison& comparison) {
    for (const ConfigDifference& d : comparison.differences)
        out.Message(d.field + ": " + d.expected + " in " + expectedName + ", " + d.held + " in " +
                    heldName);
    fields.Set("differences", DifferenceList(comparison.differences, "sent", "held"));
    JsonValue unreadable = JsonValue::Array();
    for (const std::string& line : comparison.unreadable) {
        out.Error(line);
        unreadable.Add(JsonValue::Text(Latin1ToUtf8(line)));
    }
    fields.Set("unreadable", std::move(unreadable));
    return comparison.Matches() ? kExitDone : kExitDifferent;
}

// A member the run did not get as far as filling.
void Default(JsonValue& fields, const char* name, JsonValue value) {
    if (!fields.Find(name))
        fields.Set(name, std::move(value));
}

// The record of a run with --json: the head, the command's fields, who and how it ended.
int Finish(const Arguments& args, CCliOutput& out, const CControllerSession& session,
           const char* kind, std::time_t started, JsonValue fields, int status,
           const char* doneWord) {
    if (!args.json)
        return status;
    JsonValue record = RecordHead(kind, session.Port(), started);
    for (auto& [name, value] : fields.Members())
        record.Set(name, value);
    record.Set("identity", ControllerIdentityJson(session));
    record.Set("controllerName", ControllerNameJson(session));
    FinishRecord(record, status, doneWord, out.LastError());
    out.Block(WriteJson(record));
    return status;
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

// The backup a run took, and its record until the run has ended.
struct TakenBackup {
    std::string path; // empty while none was written
    BackupRecord record;
};

// Who the controller is, asked before the backup so that it goes with that controller's: the
// three System Info queries, whatever their status.
int Identify(CControllerSession& session) {
    CIdentityReader identity;
    for (const std::uint8_t code : {QRY_CODE_VERS, QRY_DEV_STATES, QRY_DEV_SNUM}) {
        LinkMessage answer;
        if (const int result = session.Ask(QueryBody(code), &answer); result != kExitDone)
            return result;
        identity.Take(LinkMessageView{answer.get()});
    }
    session.SetIdentity(identity.Identity());
    return kExitDone;
}

// The window's restore point: what the controller held before this send, with the labels of
// the setup being sent, in the folder of the setup (by the window's name for it) and the
// controller. None for a controller that was never programmed.
int Backup(CControllerSession& session, CCliOutput& out, const CPxcconfigDoc& doc,
           const std::string& setupName, JsonValue& fields, TakenBackup& taken) {
    StepDecision decision;
    if (const int result = Decide(session, out, SendStep::ReadBefore, ConfigQueryBody(), &decision,
                                  " Nothing was sent; --no-backup sends without a backup.");
        result != kExitDone)
        return result;
    if (!decision.words.empty())
        out.Line(decision.words);
    if (decision.action != StepAction::BackUp) {
        fields.Set("backup", JsonValue());
        fields.Set("backupReason", JsonValue::Text(Latin1ToUtf8(decision.words)));
        return kExitDone;
    }
    const CSetupBackups backups(WindowDataFolder(), setupName);
    const ControllerIdentity identity = session.Identity().value_or(ControllerIdentity{});
    const std::time_t now = std::time(nullptr);
    std::string reason;
    const std::string written =
        backups.Write(BackupFileBytes(doc, *decision.held), now, identity.Fingerprint(), reason);
    if (written.empty()) {
        out.Error("Cannot write the backup into " +
                  backups.ControllerFolder(identity.Fingerprint()) + ": " + reason +
                  ". Nothing was sent.");
        return kExitFile;
    }
    taken.record = NewBackupRecord(identity, setupName, kCommandLineName, now);
    taken.record.controllerName = ControllerNameOf(identity);
    if (!WriteBackupRecord(written, taken.record, reason)) {
        out.Error("Cannot write the backup's record beside " + written + ": " + reason +
                  ". Nothing was sent.");
        return kExitFile;
    }
    taken.path = written;
    out.Message("Backup of the Zone Controller's configuration: " + written);
    fields.Set("backup", JsonValue::Text(written));
    fields.Set("backupReason", JsonValue());
    return kExitDone;
}

// How the programming after the backup ended, from the run's record.
BackupResult ResultOf(const JsonValue& fields, int status, bool readBack) {
    if (!fields.Find("programmed")->AsBool())
        return fields.Find("controllerVerdict")->GetType() == JsonValue::Type::String
                   ? BackupResult::Refused
                   : BackupResult::NotKnown;
    if (readBack && status == kExitDone)
        return BackupResult::Verified;
    if (readBack && status == kExitDifferent)
        return BackupResult::Different;
    return BackupResult::NotReadBack;
}

// The backup's record says how the run ended; a record that cannot be written fails the run.
int RecordResult(CCliOutput& out, TakenBackup& taken, const JsonValue& fields, int status,
                 bool readBack) {
    if (taken.path.empty())
        return status;
    taken.record.result = ResultOf(fields, status, readBack);
    std::string reason;
    if (WriteBackupRecord(taken.path, taken.record, reason))
        return status;
    out.Error("Cannot update the record of the backup " + taken.path + ": " + reason + ".");
    return status == kExitDone ? kExitFile : status;
}

int InfoSteps(CControllerSession& session, CCliOutput& out, InfoNotes& notes) {
    if (const int result = session.Open(); result != kExitDone)
        return result;
    struct Report {
        std::uint8_t code;
        std::string* note; // what the window said when the report listed no splitter
    };
    const Report reports[] = {{QRY_CODE_VERS, nullptr},
                              {QRY_DEV_STATES, &notes.splitterStatus},
                              {QRY_DEV_SNUM, &notes.serialNumbers}};
    CIdentityReader identity;
    // Shown once the controller has said who it is, after that.
    std::vector<std::string> lines;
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
        const int status = LinkMessageView{answer.get()}.Status();
        if (words.lines.empty() && status != ZC_OK) {
            out.Error(std::string(RequestName(*ResponseKindOf(LinkMessageView{answer.get()}))) +
                      ": the Zone Controller answered with the status " +
                      StatusCodeName(static_cast<unsigned>(status)) + ".");
            return kExitRefused;
        }
        lines.insert(lines.end(), words.lines.begin(), words.lines.end());
        if (report.note && status != ZC_OK && !words.lines.empty())
            *report.note = words.lines.back();
    }
    session.SetIdentity(identity.Identity());
    out.Message(session.Port() + " \u2013 " +
                NamedSummary(ControllerNameOf(*session.Identity(), &out), *session.Identity()));
    for (const std::string& line : lines)
        out.Line(line);
    return kExitDone;
}

int GetSteps(const Arguments& args, CControllerSession& session, CCliOutput& out,
             JsonValue& fields) {
    fields.Set("output", JsonValue::Text(args.output));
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
    fields.Set("setup", SetupToJson(doc));
    out.Line("Successfully downloaded configuration from the Zone Controller.");
    return kExitDone;
}

int CompareSteps(const Arguments& args, CControllerSession& session, CCliOutput& out,
                 JsonValue& fields) {
    fields.Set("setup", JsonValue::Text(args.operands[0]));
    CPxcconfigDoc doc;
    if (const int result = Load(args.operands[0], doc, out); result != kExitDone)
        return result;
    if (const int result = session.Open(); result != kExitDone)
        return result;
    // What the controller's answer means is the window's Compare's: the read before a send.
    StepDecision decision;
    if (const int result = Decide(session, out, SendStep::ReadBefore, ConfigQueryBody(), &decision);
        result != kExitDone)
        return result;
    if (!decision.held) {
        out.Error(kNothingToCompareWords);
        return kExitRefused;
    }
    if (decision.held->status != ZC_OK)
        out.Line(ConfigStatusWords(decision.held->status));
    const ConfigSettings expected = SettingsFromSetup(doc);
    return Differences(out, fields, args.operands[0], ControllerName(session),
                       CompareWithHeld(expected, ActiveZoneCount(expected), *decision.held));
}

// A setup to send, read and checked as the form checks it; nothing is sent when it fails.
int LoadChecked(const std::string& path, CPxcconfigDoc& doc, CCliOutput& out) {
    if (const int result = Load(path, doc, out); result != kExitDone)
        return result;
    const std::vector<std::string> failures = SendCheckFailures(SettingsFromSetup(doc));
    if (failures.empty())
        return kExitDone;
    for (const std::string& failure : failures)
        out.Error(failure);
    out.Error("Nothing was sent; " + path + " is as it was.");
    return kExitFile;
}

// Send and Verify's steps on an open port, from the backup on.
int ProgramSteps(const Arguments& args, CControllerSession& session, CCliOutput& out,
                 JsonValue& fields, const CPxcconfigDoc& doc, const std::string& setupName,
                 TakenBackup& taken) {
    const std::string& path = args.operands[0];
    if (args.noBackup) {
        fields.Set("backup", JsonValue());
        fields.Set("backupReason", JsonValue::Text("--no-backup"));
    } else {
        session.SetStep("the backup step, before the send: nothing was sent");
        if (!session.Identity()) {
            if (const int result = Identify(session); result != kExitDone)
                return result;
        }
        if (const int result = Backup(session, out, doc, setupName, fields, taken);
            result != kExitDone)
            return result;
    }
    session.SetStep("the send: whether the Zone Controller took the configuration is not known "
                    "(pxcctl compare tells)");
    const ConfigSettings settings = SettingsFromSetup(doc);
    const int activeZones = ActiveZoneCount(settings);
    StepDecision decision;
    const int sent =
        Decide(session, out, SendStep::Send, BuildConfigCommand(settings, activeZones), &decision);
    if (sent == kExitDone || sent == kExitRefused)
        fields.Set("controllerVerdict", JsonValue::Text(Latin1ToUtf8(decision.words)));
    if (sent != kExitDone)
        return sent;
    out.Line(decision.words);
    fields.Set("programmed", JsonValue::Bool(true));
    if (!args.verify)
        return kExitDone;
    session.SetStep("the read-back after the send, which the Zone Controller had accepted");
    if (const int result = Decide(session, out, SendStep::ReadBack, ConfigQueryBody(), &decision);
        result != kExitDone)
        return result;
    const int result = Differences(out, fields, path, ControllerName(session),
                                   CompareWithHeld(settings, activeZones, *decision.held));
    if (result == kExitDone)
        out.Line(kVerifiedWords);
    return result;
}

int SendSteps(const Arguments& args, CControllerSession& session, CCliOutput& out,
              JsonValue& fields, TakenBackup& taken) {
    const std::string& path = args.operands[0];
    fields.Set("setup", JsonValue::Text(path));
    CPxcconfigDoc doc;
    if (const int result = LoadChecked(path, doc, out); result != kExitDone)
        return result;
    if (const int result = session.Open(); result != kExitDone)
        return result;
    // The setup's name, as the window names it.
    return ProgramSteps(args, session, out, fields, doc, SetupNameOfPath(path), taken);
}

// The setup a backup without a record belongs to, by the folder it lies in (a controller's
// folder in the setup's, or the setup's); the file's own name for one elsewhere.
std::string SetupNameOfBackup(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file = PathOfUtf8(path);
    for (fs::path folder = file.parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
        if (folder.parent_path().filename() == "backups")
            return Utf8OfPath(folder.filename());
        if (folder != file.parent_path())
            break;
    }
    return Utf8OfPath(file.stem());
}

// A backup goes back onto the controller it was read from; another's only with --force.
int RestoreSteps(const Arguments& args, CControllerSession& session, CCliOutput& out,
                 JsonValue& fields, TakenBackup& taken) {
    const std::string& path = args.operands[0];
    fields.Set("setup", JsonValue::Text(path));
    const std::optional<BackupRecord> record = ReadBackupRecord(path);
    fields.Set("backupIdentity", record ? IdentityJson(record->identity) : JsonValue());
    CPxcconfigDoc doc;
    if (const int result = LoadChecked(path, doc, out); result != kExitDone)
        return result;
    if (const int result = session.Open(); result != kExitDone)
        return result;
    session.SetStep("identifying the Zone Controller, before the backup: nothing was sent");
    if (const int result = Identify(session); result != kExitDone)
        return result;
    const ControllerIdentity& attached = *session.Identity();
    if (!args.force && !(record && record->identity.SameController(attached))) {
        const std::string from =
            record ? "was read from the controller " + record->identity.Fingerprint()
                   : "has no record of the controller it was read from";
        out.Error(path + " " + from + "; the one on " + session.Port() + " is " +
                  attached.Fingerprint() +
                  ". Nothing was sent; pxcctl backups lists this "
                  "controller's backups, --force restores this one all the same.");
        return kExitRefused;
    }
    const std::string setupName = record ? record->setup : SetupNameOfBackup(path);
    return ProgramSteps(args, session, out, fields, doc, setupName, taken);
}

} // namespace

int RunInfo(const Arguments& args, CCliOutput& out) {
    const std::time_t started = std::time(nullptr);
    CControllerSession session(args, out);
    LearnedFromController().Clear();
    InfoNotes notes;
    const int status = InfoSteps(session, out, notes);
    // What the reports gave before a failure is kept; the verdict says the run failed.
    JsonValue fields = JsonValue::Object();
    AddInfoFields(fields, LearnedFromController(), notes);
    fields.Set("lastVerified",
               LastVerifiedJson(WindowDataFolder(), ControllerIdentityJson(session)));
    return Finish(args, out, session, "info", started, std::move(fields), status, "reported");
}

int RunGet(const Arguments& args, CCliOutput& out) {
    const std::time_t started = std::time(nullptr);
    CControllerSession session(args, out);
    JsonValue fields = JsonValue::Object();
    const int status = GetSteps(args, session, out, fields);
    Default(fields, "setup", JsonValue());
    return Finish(args, out, session, "get", started, std::move(fields), status, "written");
}

int RunCompare(const Arguments& args, CCliOutput& out) {
    const std::time_t started = std::time(nullptr);
    CControllerSession session(args, out);
    JsonValue fields = JsonValue::Object();
    const int status = CompareSteps(args, session, out, fields);
    Default(fields, "differences", JsonValue());
    Default(fields, "unreadable", JsonValue());
    return Finish(args, out, session, "compare", started, std::move(fields), status, "same");
}

namespace {

// Send's and restore's record: what the steps did not get as far as filling.
void DefaultProgramFields(JsonValue& fields) {
    Default(fields, "backup", JsonValue());
    Default(fields, "backupReason", JsonValue::Text("the run ended before the backup"));
    Default(fields, "programmed", JsonValue::Bool(false));
    Default(fields, "controllerVerdict", JsonValue());
    Default(fields, "differences", JsonValue());
    Default(fields, "unreadable", JsonValue());
}

} // namespace

int RunSend(const Arguments& args, CCliOutput& out) {
    const std::time_t started = std::time(nullptr);
    CControllerSession session(args, out);
    JsonValue fields = JsonValue::Object();
    TakenBackup taken;
    int status = SendSteps(args, session, out, fields, taken);
    DefaultProgramFields(fields);
    status = RecordResult(out, taken, fields, status, args.verify);
    return Finish(args, out, session, "send", started, std::move(fields), status,
                  args.verify ? "verified" : "programmed");
}

int RunRestore(const Arguments& given, CCliOutput& out) {
    const std::time_t started = std::time(nullptr);
    // Send and Verify's steps: the configuration is always read back.
    Arguments args = given;
    args.verify = true;
    CControllerSession session(args, out);
    JsonValue fields = JsonValue::Object();
    TakenBackup taken;
    int status = RestoreSteps(args, session, out, fields, taken);
    Default(fields, "backupIdentity", JsonValue());
    DefaultProgramFields(fields);
    status = RecordResult(out, taken, fields, status, true);
    return Finish(args, out, session, "restore", started, std::move(fields), status, "verified");
}
