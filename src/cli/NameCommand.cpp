/*
 * Shows or sets the name kept for the controller on a port. RunName owns the session and hands it
 * to NameSteps, which checks a given name, opens the port, asks who the controller is and then
 * reads or writes the names file. The identity is left in the session, because names are looked up
 * by it and the JSON record is built from the same session afterwards.
 */
#include "Commands.h"

#include "CliOutput.h"
#include "ControllerNames.h"
#include "ControllerSession.h"
#include "ExitCode.h"
#include "IdentityRecord.h"
#include "Latin1.h"
#include "LogFile.h"
#include "ProtocolCodes.h"
#include "RequestBodies.h"
#include "RunRecord.h"
#include "WindowSettings.h"

#include <ctime>

namespace {

// Who the controller is: the three System Info queries, whatever their status.
int AskIdentity(CControllerSession& session) {
    CIdentityReader identity;
    for (const std::uint8_t code : {QRY_CODE_VERS, QRY_DEV_STATES, QRY_DEV_SNUM}) {
        LinkMessage answer;
        // A query that fails ends the function with its status before SetIdentity is reached, so a
        // half-read identity is not put into the session.
        if (const int result = session.Ask(QueryBody(code), &answer); result != kExitDone)
            return result;
        identity.Take(LinkMessageView{answer.get()});
    }
    session.SetIdentity(identity.Identity());
    return kExitDone;
}

// The name as given on the command line (UTF-8), as the names file keeps it; false after
// the line that says why it cannot be one.
bool NameFromArgument(const std::string& given, CCliOutput& out, std::string& name) {
    std::string latin1;
    if (!Utf8ToLatin1(given, &latin1)) {
        out.Error("A controller's name is of the characters a label may hold (Latin-1); \"" +
                  OneLine(given) + "\" is not.");
        return false;
    }
    name = TrimmedControllerName(latin1);
    // A name that is empty after trimming skips the check and is accepted, so callers must be
    // ready for an empty name.
    if (const std::string problem = name.empty() ? "" : ControllerNameProblem(name);
        !problem.empty()) {
        out.Error(problem);
        return false;
    }
    return true;
}

int NameSteps(const Arguments& args, CControllerSession& session, CCliOutput& out) {
    std::string name;
    // The presence of an operand decides, not its text: an empty operand still means setting, not
    // showing.
    const bool setting = !args.operands.empty();
    // Checked before the port is opened, so an unusable name costs no exchange with the
    // controller.
    if (setting && !NameFromArgument(args.operands[0], out, name))
        return kExitUsage;
    if (const int result = session.Open(); result != kExitDone)
        return result;
    if (const int result = AskIdentity(session); result != kExitDone)
        return result;
    // Safe to dereference only because AskIdentity succeeded and has set it.
    const ControllerIdentity& identity = *session.Identity();
    // Holds for showing as well as setting, since both go by the identity.
    if (!identity.IsIdentified()) {
        out.Error("The Zone Controller on " + session.Port() +
                  " cannot be named: no splitter gave a serial number, so it cannot be told "
                  "from another.");
        return kExitRefused;
    }
    CControllerNames names(WindowDataFolder());
    if (!setting) {
        std::string reason;
        if (!names.Load(reason)) {
            out.Error("Cannot read the controllers' names in " + names.Path() + ": " + reason +
                      ".");
            return kExitFile;
        }
        const std::string held = names.NameOf(identity);
        // Having no name is not a failure: the note goes out as an error line, but the status is
        // kExitDone, and FinishRecord then leaves "error" null.
        if (held.empty())
            out.Error("note: the Zone Controller " + identity.Fingerprint() +
                      " has no name; pxcctl name NAME gives it one.");
        else
            out.Line(held);
        return kExitDone;
    }
    std::string reason;
    if (!names.SetName(identity, name, reason)) {
        out.Error("Cannot name the Zone Controller " + identity.Fingerprint() + ": " + reason +
                  ".");
        return kExitFile;
    }
    // Logged only once SetName has succeeded, so the log does not tell of a name that was not
    // stored.
    g_logFile.WriteText(ControllerNameLogText(name, identity));
    if (!name.empty())
        out.Line(name);
    return kExitDone;
}

} // namespace

int RunName(const Arguments& args, CCliOutput& out) {
    // Taken before the controller is asked, so the record carries the time the run began.
    const std::time_t started = std::time(nullptr);
    CControllerSession session(args, out);
    const int status = NameSteps(args, session, out);
    if (!args.json)
        return status;
    JsonValue record = RecordHead("name", session.Port(), started);
    // Made whatever the status, so a refused name or a port that did not open still gives a record
    // with its verdict.
    record.Set("identity", ControllerIdentityJson(session));
    record.Set("controllerName", ControllerNameJson(session));
    FinishRecord(record, status, "done", out.LastError());
    out.Block(WriteJson(record));
    return status;
}
