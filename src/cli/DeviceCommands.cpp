#include "Commands.h"

#include "CliOutput.h"
#include "CliPlatform.h"
#include "ConfigSettings.h"
#include "ControllerConfiguration.h"
#include "ControllerFacts.h"
#include "ControllerFit.h"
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
#include "ProgrammingRun.h"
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
#include <sstream>

namespace {

// The output list and boxes of this controller's context, for the span of one answer: the
// report functions are the window's own, and what they say, in a line or in a box, is
// collected as lines.
class CCollectedWords : public COutputSink {
public:
    CCollectedWords()
        : m_previousView(GetActiveView()),
          m_boxes([this](const BoxRequest& box) { boxes.push_back(box); }) {
        SetActiveView(this);
    }
    ~CCollectedWords() override { SetActiveView(m_previousView); }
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
    CBoxesInstead m_boxes;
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

namespace {

// The programming run's channel: the session's requests, one at a time, each answered (or not)
// before Ask returns.
class CSessionChannel : public IControllerChannel {
public:
    explicit CSessionChannel(CControllerSession& session) : m_session(session) {}

    void Ask(const std::vector<std::uint8_t>& body, Reply reply) override {
        LinkMessage answer;
        const AskOutcome outcome = m_session.Exchange(body, &answer);
        std::vector<std::uint8_t> message;
        if (outcome == AskOutcome::Answered)
            message.assign(answer.get(), answer.get() + 1 + answer[0]);
        reply(outcome, message);
    }
    std::chrono::milliseconds AnswerTime() const override { return m_session.Timeout(); }
    std::string Port() const override { return m_session.Port(); }

private:
    CControllerSession& m_session;
};

// The programming run's user on the command line: lines on standard output, the question of
// the restore rule answered by --force, and the verdict kept for the exit status.
class CCliReporter : public IRunReporter {
public:
    CCliReporter(const Arguments& args, CControllerSession& session, CCliOutput& out)
        : m_args(args), m_session(session), m_out(out) {}

    void Step(int /*index*/, int /*count*/, const char* /*name*/) override {}
    bool StopRequested() override { return RunsToStop(); }
    void Line(const std::string& latin1) override { m_out.Line(latin1); }
    void SystemLine(const std::string& text) override { m_out.Message(text); }
    void Identified(const ControllerIdentity& identity, bool /*differs*/) override {
        m_session.SetIdentity(identity);
    }
    void Question(const std::string& /*text*/, Answer answer) override { answer(m_args.force); }
    void Verdict(const RunResult& result) override { m_result = result; }

    const RunResult& Result() const { return m_result; }

private:
    const Arguments& m_args;
    CControllerSession& m_session;
    CCliOutput& m_out;
    RunResult m_result;
};

int ExitStatusOf(RunEnd end) {
    switch (end) {
    case RunEnd::Done:
        return kExitDone;
    case RunEnd::Different:
        return kExitDifferent;
    case RunEnd::Port:
        return kExitPort;
    // Interrupted: the answers the run waited for did not come.
    case RunEnd::Cancelled:
    case RunEnd::NoAnswer:
        return kExitNoAnswer;
    case RunEnd::Refused:
    case RunEnd::Declined:
        return kExitRefused;
    case RunEnd::Check:
    case RunEnd::File:
        break;
    }
    return kExitFile;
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

// One run of send, restore or compare on the setup at path, and what it says: each failure
// once, in the run's words, and the run's record.
int RunOf(const Arguments& args, CCliOutput& out, RunRequest request, const std::string& path,
          const char* kind, const char* doneWord, JsonValue fields) {
    const std::time_t started = std::time(nullptr);
    CControllerSession session(args, out);
    CSessionChannel channel(session);
    CCliReporter reporter(args, session, out);
    CPxcconfigDoc doc;
    int status = Load(path, doc, out);
    RunResult result;
    if (status == kExitDone) {
        request.setup = &doc;
        if (!request.prepare)
            request.prepare = [&doc] {
                const ConfigSettings settings = SettingsFromSetup(doc);
                return OutgoingConfiguration{settings, ActiveZoneCount(settings)};
            };
        CProgrammingRun run(std::move(request), channel, reporter);
        run.Start();
        result = reporter.Result();
        status = ExitStatusOf(result.end);
        switch (result.end) {
        case RunEnd::Done:
            if (result.compared && args.command != Command::Compare)
                out.Line(result.text);
            break;
        case RunEnd::Different:
            break;
        case RunEnd::Check:
            for (const std::string& failure : result.checkFailures)
                out.Error(failure);
            out.Error("Nothing was sent; " + path + " is as it was.");
            break;
        case RunEnd::Declined: {
            if (!result.fitProblems.empty()) {
                std::istringstream lines(ControllerFitRefusal(result.fitProblems));
                for (std::string line; std::getline(lines, line);)
                    out.Error(line);
                break;
            }
            const ControllerIdentity& attached = *result.identity;
            const std::optional<BackupRecord>& record = run.Request().restore->record;
            const std::string from =
                record ? "was read from the controller " + record->identity.Fingerprint()
                       : "has no record of the controller it was read from";
            out.Error(path + " " + from + "; the one on " + session.Port() + " is " +
                      attached.Fingerprint() +
                      ". Nothing was sent; pxcctl backups lists this controller's backups, "
                      "--force restores this one all the same.");
            break;
        }
        default:
            // A port that could not be had has been said already, with its advice.
            if (session.IsOpen() || result.end != RunEnd::Port)
                out.Error(result.text);
            break;
        }
        if (result.compared)
            Differences(out, fields, path, ControllerName(session), result.comparison);
    }
    if (args.command != Command::Compare) {
        fields.Set("backup",
                   result.backupPath.empty() ? JsonValue() : JsonValue::Text(result.backupPath));
        if (!args.noBackup)
            fields.Set("backupReason", !result.backupPath.empty() ? JsonValue()
                                       : result.backupReason.empty()
                                           ? JsonValue::Text("the run ended before the backup")
                                           : JsonValue::Text(Latin1ToUtf8(result.backupReason)));
        fields.Set("programmed", JsonValue::Bool(result.programmed));
        fields.Set("controllerVerdict",
                   result.controllerVerdict.empty()
                       ? JsonValue()
                       : JsonValue::Text(Latin1ToUtf8(result.controllerVerdict)));
    }
    Default(fields, "differences", JsonValue());
    Default(fields, "unreadable", JsonValue());
    return Finish(args, out, session, kind, started, std::move(fields), status, doneWord);
}

RunRequest CommandLineRequest(const Arguments& args, RunKind kind, const char* title) {
    RunRequest request;
    request.kind = kind;
    request.title = title;
    request.backUp = !args.noBackup;
    request.readBack = args.verify;
    request.dataFolder = WindowDataFolder();
    request.program = kCommandLineName;
    return request;
}

} // namespace

int RunCompare(const Arguments& args, CCliOutput& out) {
    const std::string& path = args.operands[0];
    JsonValue fields = JsonValue::Object();
    fields.Set("setup", JsonValue::Text(path));
    return RunOf(args, out, CommandLineRequest(args, RunKind::Compare, "pxcctl compare"), path,
                 "compare", "same", std::move(fields));
}

int RunSend(const Arguments& args, CCliOutput& out) {
    const std::string& path = args.operands[0];
    RunRequest request = CommandLineRequest(args, RunKind::Program, "pxcctl send");
    // The setup's name, as the window names it.
    request.setupName = SetupNameOfPath(path);
    JsonValue fields = JsonValue::Object();
    fields.Set("setup", JsonValue::Text(path));
    if (args.noBackup)
        fields.Set("backupReason", JsonValue::Text("--no-backup"));
    return RunOf(args, out, std::move(request), path, "send",
                 args.verify ? "verified" : "programmed", std::move(fields));
}

// A backup goes back onto the controller it was read from; another's only with --force.
int RunRestore(const Arguments& given, CCliOutput& out) {
    // Send and Verify's steps: the configuration is always read back.
    Arguments args = given;
    args.verify = true;
    args.noBackup = false;
    const std::string& path = args.operands[0];
    RunRequest request = CommandLineRequest(args, RunKind::Restore, "pxcctl restore");
    const std::optional<BackupRecord> record = ReadBackupRecord(path);
    request.setupName = record ? record->setup : SetupNameOfBackup(path);
    request.restore = RestoreSource{path, record, std::nullopt};
    JsonValue fields = JsonValue::Object();
    fields.Set("setup", JsonValue::Text(path));
    fields.Set("backupIdentity", record ? IdentityJson(record->identity) : JsonValue());
    return RunOf(args, out, std::move(request), path, "restore", "verified", std::move(fields));
}
