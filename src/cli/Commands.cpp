/*
 * Carries out the commands that work on setup files alone: printing one, comparing two and
 * converting between forms. Each loads its operands into documents, stops with kExitFile and the
 * loader's message when that fails, and otherwise reports through the CCliOutput it was given. The
 * returned value is the process's verdict, so a difference between two setups has a status of its
 * own, apart from failure.
 */
#include "Commands.h"

#include "CliOutput.h"
#include "ControllerNames.h"
#include "ExitCode.h"
#include "Json.h"
#include "Latin1.h"
#include "PlatformFiles.h"
#include "SetupBackups.h"
#include "SetupCsvStores.h"
#include "SetupJson.h"
#include "SetupStore.h"
#include "SetupText.h"
#include "pxcconfigDoc.h"

// The expected value goes under first and the held value under second, so the caller's names must
// follow the order in which it compared. With "a" and "b", an item has the keys field, a and b. No
// differences give an empty array.
JsonValue DifferenceList(const std::vector<ConfigDifference>& differences, const char* first,
                         const char* second) {
    JsonValue list = JsonValue::Array();
    for (const ConfigDifference& difference : differences) {
        JsonValue item = JsonValue::Object();
        item.Set("field", JsonValue::Text(difference.field));
        item.Set(first, JsonValue::Text(difference.expected));
        item.Set(second, JsonValue::Text(difference.held));
        list.Add(std::move(item));
    }
    return list;
}

int RunShow(const Arguments& args, CCliOutput& out) {
    CPxcconfigDoc doc;
    std::string error;
    // Loading comes before the check of the output options, so an unreadable file ends with
    // kExitFile even when both --json and --csv were given.
    if (!LoadSetup(args.operands[0], doc, &error)) {
        out.Error(error);
        return kExitFile;
    }
    if (args.json && args.csv) {
        out.Error("show gives JSON or CSV, not both");
        return kExitUsage;
    }
    out.Block(args.json  ? WriteJson(SetupToJson(doc))
              : args.csv ? WriteSetupCsv(CsvFromSetup(doc))
                         : SetupText(doc));
    return kExitDone;
}

namespace {

// A backup (a setup file with its record beside it) is named by what its record says:
// "<path> is the backup of site taken 2026-05-14 11:30:00 from North wing
// (230001-QR-101_0252497f); the programming after it: verified".
std::string BackupLine(const std::string& path, const BackupRecord& record) {
    SetupBackup backup;
    // DisplayTime is asked for only once ParseName has filled backup from the file name. A backup
    // renamed to something that does not parse falls back to the time kept in its record.
    const std::string when =
        CSetupBackups::ParseName(FileNameOf(path), backup) ? backup.DisplayTime() : record.time;
    return path + " is the backup of " + record.setup + " taken " + when + " from " +
           Latin1ToUtf8(NamedController(record.controllerName, record.identity)) +
           "; the programming after it: " + BackupResultWord(record.result);
}

} // namespace

int RunDiff(const Arguments& args, CCliOutput& out) {
    CPxcconfigDoc a;
    CPxcconfigDoc b;
    std::string error;
    // The || stops at the first failure, so error holds the message of the file that failed and
    // the second file is not tried after a bad first one.
    if (!LoadSetup(args.operands[0], a, &error) || !LoadSetup(args.operands[1], b, &error)) {
        out.Error(error);
        return kExitFile;
    }
    const std::vector<ConfigDifference> differences = CompareSetups(a, b);
    // Kept in operand order, so that index 0 or 1 picks both the path and its record. An operand
    // without a record leaves its entry empty, which is no error.
    const std::optional<BackupRecord> records[] = {ReadBackupRecord(args.operands[0]),
                                                   ReadBackupRecord(args.operands[1])};
    if (args.json) {
        JsonValue json = SchemaObject("differences");
        json.Set("a", JsonValue::Text(args.operands[0]));
        json.Set("b", JsonValue::Text(args.operands[1]));
        // The key is set even when the file has no backup record, so a reader of the JSON finds
        // the same keys for plain setups and backups.
        json.Set("aBackup", records[0] ? BackupRecordJson(*records[0]) : JsonValue());
        json.Set("bBackup", records[1] ? BackupRecordJson(*records[1]) : JsonValue());
        json.Set("differences", DifferenceList(differences, "a", "b"));
        json.Set("verdict", JsonValue::Text(differences.empty() ? "same" : "different"));
        out.Block(WriteJson(json));
    } else {
        for (int side = 0; side < 2; ++side) {
            if (records[side])
                out.Message(BackupLine(args.operands[side], *records[side]));
        }
        // Values are UTF-8 already (labels quoted); the names are file-system names.
        for (const ConfigDifference& d : differences)
            out.Message(d.field + ": " + d.expected + " in " + args.operands[0] + ", " + d.held +
                        " in " + args.operands[1]);
    }
    // In text form two equal setups without backup records print nothing at all; the status alone
    // then tells that they match.
    return differences.empty() ? kExitDone : kExitDifferent;
}

int RunConvert(const Arguments& args, CCliOutput& out) {
    const std::string& from = args.operands[0];
    const std::string& to = args.operands[1];
    // Decided by exclusion: a name that is neither JSON nor CSV counts as a setup file, whatever
    // its extension, or with none.
    const auto isPxc = [](const std::string& path) {
        return !IsJsonName(path) && !IsCsvName(path);
    };
    // Exactly one side must be a setup file. From a.json to b.csv compares false with false, and
    // a.pxc to b.pxc true with true, so both are refused; a.pxc to b.csv passes. This comes before
    // any file is read or written.
    if (isPxc(from) == isPxc(to)) {
        out.Error("convert takes a .pxc file and a .json or .csv file, one of each (" + from +
                  ", " + to + ")");
        return kExitUsage;
    }
    CPxcconfigDoc doc;
    std::string error;
    bool canonical = true;
    if (!LoadSetup(from, doc, &error, &canonical)) {
        out.Error(error);
        return kExitFile;
    }
    if (!SaveSetup(to, doc, &error)) {
        out.Error(error);
        return kExitFile;
    }
    // Reached only after the save succeeded. Since one side must be a setup file, a CSV target
    // means that from is one, so the notes compare it with a CSV that leaves things out. They do
    // not change the status.
    if (IsCsvName(to)) {
        for (const std::string& left : CsvLeavesOut(doc))
            out.Error("note: " + to + " does not carry what " + from + " holds here: " + left +
                      "; converting back gives a setup without it.");
    }
    // Not a failure: the values are all there, only the bytes will differ from the file's.
    if (!canonical)
        out.Error("note: " + from +
                  " is not laid out as this program writes setups (longer count forms, short "
                  "stores or bytes after the setup); converting back gives the same values in "
                  "this program's layout.");
    return kExitDone;
}
