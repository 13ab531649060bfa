/*
 * Sends several setups to several controllers in one run, pairing them by identity. It first asks
 * each port who is there, then looks up the last verification of each setup, and matches the two
 * lists. Only matched pairs are sent; the other rows become refusals or unused controllers. One
 * pass over the rows then builds the table, the JSON records and the worst status together, so
 * they agree in order and content.
 */
#include "CrateSend.h"

#include "CliOutput.h"
#include "ControllerNames.h"
#include "CrateMatching.h"
#include "ExitCode.h"
#include "IdentityJson.h"
#include "IdentityRecord.h"
#include "Latin1.h"
#include "ManyControllers.h"
#include "RunRecord.h"
#include "SetupJson.h"
#include "SetupName.h"
#include "WindowSettings.h"

#include <optional>
#include <vector>

namespace {

// Who answered on the port, as its info run's record says; none when it did not say.
ControllerIdentity IdentityOfRecord(const JsonValue& record) {
    // A record without an identity, or with one that cannot be read, gives a default identity
    // rather than a failure, so each port still gets its entry for the matching.
    const JsonValue* identity = record.Find("identity");
    std::optional<ControllerIdentity> read = identity ? IdentityFromJson(*identity) : std::nullopt;
    return read.value_or(ControllerIdentity{});
}

// The controller as the table names it: "North wing (230001-QR-101_0252497f)" where it has a
// name, else its fingerprint; "-" when it is not known.
std::string ControllerCell(const ControllerIdentity* identity) {
    if (!identity)
        return "-";
    return Latin1ToUtf8(NamedController(ControllerNameOf(*identity), *identity));
}

// The record of a setup that was not sent, of send's shape: nothing was backed up or sent.
JsonValue NotSentRecord(const std::string& setup, const std::string& port,
                        const ControllerIdentity* identity, const std::string& reason) {
    // Fields that have no value are set all the same, so a reader of the runs finds them in a
    // refused setup's record too. The reason goes in twice: as why there is no backup, and as the
    // message of the run.
    JsonValue record = RecordHead("send", port);
    record.Set("setup", JsonValue::Text(setup));
    record.Set("identity", identity ? IdentityJson(*identity) : JsonValue());
    const std::string name = identity ? ControllerNameOf(*identity) : std::string();
    record.Set("controllerName", name.empty() ? JsonValue() : JsonValue::Text(Latin1ToUtf8(name)));
    record.Set("backup", JsonValue());
    record.Set("backupReason", JsonValue::Text(reason));
    record.Set("programmed", JsonValue::Bool(false));
    record.Set("controllerVerdict", JsonValue());
    record.Set("differences", JsonValue());
    record.Set("unreadable", JsonValue());
    FinishRecord(record, kExitRefused, "", reason);
    return record;
}

} // namespace

// Returns the worst status of the rows, or kExitPort when there is no port to work with. Nothing
// is sent until all ports have been asked and the matching is done.
int RunCrateSend(const Arguments& args, CCliOutput& out) {
    const std::vector<std::string> ports = ControllerPorts(args, out);
    if (ports.empty())
        return kExitPort;
    // Who is on each port.
    std::vector<Arguments> asked;
    // The operands are the crate's setups, which mean nothing to an info run, so they are cleared
    // along with the change of command.
    for (const std::string& port : ports) {
        Arguments one = OneControllerArguments(args, port);
        one.command = Command::Info;
        one.operands.clear();
        asked.push_back(std::move(one));
    }
    std::vector<CCliOutput::Collected> askedWords;
    const std::vector<JsonValue> infos = RunEachController(asked, args, 1, askedWords);
    std::vector<CrateController> controllers;
    // ports, infos, askedWords and controllers share one index, and the rows refer to controllers
    // by it. Leaving out a port that failed to answer would shift the later ones.
    for (std::size_t i = 0; i < ports.size(); ++i)
        controllers.push_back({ports[i], IdentityOfRecord(infos[i])});
    std::vector<CrateSetup> setups;
    // setups follows the order of the operands, since a row's setup is an index into it. Its last
    // verification may be absent.
    for (const std::string& path : args.operands)
        setups.push_back({path, LastVerificationOf(WindowDataFolder(), SetupNameOfPath(path))});
    const std::vector<CrateRow> rows = MatchCrate(controllers, setups);

    std::vector<Arguments> sends;
    for (const CrateRow& row : rows) {
        if (row.match != CrateMatch::Matched)
            continue;
        // A matched row has both a controller and a setup, so both optionals can be read. Each run
        // gets one port and the one setup that belongs there.
        Arguments one = OneControllerArguments(args, ports[*row.controller]);
        one.operands = {setups[*row.setup].name};
        sends.push_back(std::move(one));
    }
    std::vector<CCliOutput::Collected> sentWords;
    std::vector<JsonValue> sent = RunEachController(sends, args, ports.size() + 1, sentWords);

    int worst = kExitDone;
    std::vector<std::vector<std::string>> table = {
        {"PORT", "CONTROLLER", "SETUP", "BACKUP", "RESULT"}};
    JsonValue records = JsonValue::Array();
    // Counts matched rows only, because sends was filled from those in the same order. With rows
    // matched, refused, matched, the sent records are 0 and 1 while r is 0 and 2.
    std::size_t next = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const CrateRow& row = rows[r];
        const std::string port = row.controller ? ports[*row.controller] : "-";
        const std::string setup = row.setup ? setups[*row.setup].name : "-";
        if (row.match == CrateMatch::Matched) {
            const std::size_t run = next++;
            SayErrors(out, port, sentWords[run]);
            worst = WorseStatus(worst, ExitStatusOfRecord(sent[run]));
            table.push_back({port, ControllerCell(&controllers[*row.controller].identity), setup,
                             RecordText(sent[run], "backup", "-"),
                             RecordText(sent[run], "verdict", "-")});
            // The record is moved out here, so the status, backup and verdict have to be read from
            // it before this.
            records.Add(std::move(sent[run]));
            continue;
        }
        const ControllerIdentity* identity =
            row.controller ? &controllers[*row.controller].identity : nullptr;
        std::string controller = ControllerCell(identity);
        // A controller whose identification failed: that failure is its result.
        if (!row.setup && ExitStatusOfRecord(infos[*row.controller]) != kExitDone) {
            // Comes before the matching reason, since a port that could not be identified has a
            // more telling failure of its own. A row without a setup must have a controller, as
            // its index is used unchecked here and below.
            SayErrors(out, port, askedWords[*row.controller]);
            worst = WorseStatus(worst, ExitStatusOfRecord(infos[*row.controller]));
            table.push_back(
                {port, "-", "-", "-", RecordText(infos[*row.controller], "verdict", "-")});
            records.Add(infos[*row.controller]);
            continue;
        }
        const std::string reason = CrateMatchWords(row.match, OtherClaims(rows, r, setups));
        if (row.setup) {
            // With no controller on a port for this setup, the table shows the one it was last
            // verified with, which tells the user which controller to look for. Without a past
            // verification the cell stays "-".
            if (!identity && setups[*row.setup].last)
                controller = ControllerCell(&setups[*row.setup].last->identity);
            // Only a setup left unsent counts as refused. A controller that identified itself but
            // has no setup leaves the status alone: two controllers and one setup, sent well,
            // still end with kExitDone.
            worst = WorseStatus(worst, kExitRefused);
            out.Error((row.controller ? port + ": " : std::string()) + setup +
                      " was not sent: " + reason + ".");
            records.Add(NotSentRecord(setup, row.controller ? port : "", identity, reason));
        } else {
            // No send was attempted for this controller, so its info record stands in the runs
            // instead.
            records.Add(infos[*row.controller]);
        }
        table.push_back({port, controller, setup, "-", "not sent: " + reason});
    }
    // Both forms come from the same rows; JSON carries the full records and the overall status,
    // the table one line for each row.
    if (args.json) {
        JsonValue json = SchemaObject("runs");
        json.Set("command", JsonValue::Text("send"));
        json.Set("exitStatus", JsonValue::Integer(worst));
        json.Set("runs", std::move(records));
        out.Block(WriteJson(json));
    } else {
        for (const std::string& line : TableLines(table))
            out.Message(line);
    }
    return worst;
}
