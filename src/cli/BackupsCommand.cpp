// pxcctl backups: the backups in the window's data folder, by setup and controller.
#include "CliOutput.h"
#include "Commands.h"
#include "ControllerNames.h"
#include "ExitCode.h"
#include "SetupBackups.h"
#include "SetupJson.h"
#include "SetupName.h"
#include "WindowSettings.h"

#include <algorithm>
#include <optional>

namespace {

// One backup with the setup it belongs to. The record is empty when ReadBackupRecord gave none,
// and both the text and the JSON output allow for that.
struct Listed {
    std::string setup; // the setup's folder name
    SetupBackup backup;
    std::optional<BackupRecord> record;
};

// Each setup's backups, those of one controller together, the controller with the newest
// first, newest first within.
std::vector<Listed> ListBackups(const std::vector<std::string>& setups) {
    std::vector<Listed> listed;
    for (const std::string& setup : setups) {
        std::vector<SetupBackup> backups = CSetupBackups(WindowDataFolder(), setup).List();
        std::vector<std::string> controllers;
        // Collects the controllers in order of first appearance; a controller's position here is
        // its sort key below, so List()'s order decides which one leads.
        for (const SetupBackup& backup : backups)
            if (std::find(controllers.begin(), controllers.end(), backup.controller) ==
                controllers.end())
                controllers.push_back(backup.controller);
        // Must be stable, so that one controller's backups keep List()'s order. Controllers A, B,
        // A have keys 0, 1, 0 and come out as A, A, B.
        std::stable_sort(backups.begin(), backups.end(), [&](const auto& a, const auto& b) {
            return std::find(controllers.begin(), controllers.end(), a.controller) <
                   std::find(controllers.begin(), controllers.end(), b.controller);
        });
        for (SetupBackup& backup : backups) {
            // Read before the next line moves the backup, and its path with it, into the list.
            std::optional<BackupRecord> record = ReadBackupRecord(backup.path);
            listed.push_back({setup, std::move(backup), std::move(record)});
        }
    }
    return listed;
}

// "Controller 230001-QR-101_0252497f: North wing, controller 02.05, 3 splitters (230001-QR-101
// …)": the name it has now, else the one its record gives.
std::string ControllerHeading(const Listed& listed, const CControllerNames& names) {
    if (listed.backup.controller.empty())
        return "Controller not known (backups of an earlier version):";
    std::string heading = "Controller " + listed.backup.controller;
    // The summary needs the record's identity, so without a record the heading stops at the
    // controller, even if the names file has a name for it.
    if (listed.record) {
        std::string name = names.NameOf(listed.backup.controller);
        if (name.empty())
            name = listed.record->controllerName;
        heading += ": " + NamedSummary(name, listed.record->identity);
    }
    return heading + ":";
}

void ShowText(CCliOutput& out, const std::vector<Listed>& listed) {
    CControllerNames names(WindowDataFolder());
    // A names file that fails to load is reported, but the listing goes on.
    if (std::string reason; !names.Load(reason))
        out.Error("The controllers' names in " + names.Path() + " are not used: " + reason + ".");
    // Headings appear where an entry differs from the one before, which relies on ListBackups
    // keeping each group together. A controller's heading is therefore made from its first backup
    // alone.
    const Listed* previous = nullptr;
    for (const Listed& each : listed) {
        if (!previous || previous->setup != each.setup)
            out.Message("Setup " + each.setup + ":");
        // The setup is compared too, so a controller with backups under two setups gets its
        // heading again under the second.
        if (!previous || previous->setup != each.setup ||
            previous->backup.controller != each.backup.controller)
            out.Message("  " + ControllerHeading(each, names));
        std::string result = each.record ? BackupResultWord(each.record->result) : "no record";
        // Pads to 13 columns without ever cutting a longer word: "no record" gets four spaces.
        result.resize(std::max<std::size_t>(result.size(), 13), ' ');
        std::string program = each.record ? each.record->program : "-";
        program.resize(std::max<std::size_t>(program.size(), 9), ' ');
        out.Message("    " + each.backup.DisplayTime() + "  " + result + "  " + program + "  " +
                    each.backup.path);
        previous = &each;
    }
}

JsonValue ListJson(const std::vector<Listed>& listed) {
    JsonValue json = SchemaObject("backups");
    JsonValue backups = JsonValue::Array();
    for (const Listed& each : listed) {
        JsonValue backup = JsonValue::Object();
        backup.Set("path", JsonValue::Text(each.backup.path));
        backup.Set("setup", JsonValue::Text(each.setup));
        // A default JsonValue is null, so every entry carries the same keys whether or not the
        // controller and the record are known.
        backup.Set("controller", each.backup.controller.empty()
                                     ? JsonValue()
                                     : JsonValue::Text(each.backup.controller));
        backup.Set("localTime", JsonValue::Text(each.backup.DisplayTime()));
        backup.Set("record", each.record ? BackupRecordJson(*each.record) : JsonValue());
        backup.Set("recordReason", each.record
                                       ? JsonValue()
                                       : JsonValue::Text("no readable record beside the backup"));
        backups.Add(std::move(backup));
    }
    json.Set("backups", std::move(backups));
    return json;
}

} // namespace

int RunBackups(const Arguments& args, CCliOutput& out) {
    const std::vector<std::string> setups =
        args.operands.empty() ? CSetupBackups::SetupNames(WindowDataFolder())
                              : std::vector<std::string>{SetupNameOfPath(args.operands[0])};
    // The flags add as 0 or 1, so --json with --paths makes 2 and is refused before any backup is
    // read.
    if (args.json + args.paths + args.names > 1) {
        out.Error("backups gives JSON, the paths or the names, one of them");
        return kExitUsage;
    }
    const std::vector<Listed> listed = ListBackups(setups);
    // For completion and scripts: one name a line, nothing else.
    if (args.paths || args.names) {
        // Names are printed once per run of entries with the same setup, so a setup without
        // backups does not appear. An empty list prints nothing and still counts as done.
        const Listed* previous = nullptr;
        for (const Listed& each : listed) {
            if (args.paths)
                out.Message(each.backup.path);
            else if (!previous || previous->setup != each.setup)
                out.Message(each.setup);
            previous = &each;
        }
        return kExitDone;
    }
    // Comes before the test for an empty list, so a script asking for JSON gets a document with an
    // empty array, not a sentence.
    if (args.json) {
        out.Block(WriteJson(ListJson(listed)));
        return kExitDone;
    }
    if (listed.empty()) {
        // setups[0] is read only when an operand was given, as then the vector holds exactly that
        // one name; otherwise it may be empty.
        out.Message(args.operands.empty()
                        ? "No backups in " + WindowDataFolder() + "/backups."
                        : "No backups of the setup " + setups[0] + " in " +
                              CSetupBackups(WindowDataFolder(), setups[0]).Folder() + ".");
        return kExitDone;
    }
    ShowText(out, listed);
    return kExitDone;
}
