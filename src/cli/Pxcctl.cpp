#include "Pxcctl.h"

#include "CliOutput.h"
#include "CliPlatform.h"
#include "Commands.h"
#include "ExitCode.h"
#include "LogFile.h"
#include "ManyControllers.h"
#include "MessageBox.h"
#include "PlatformFiles.h"
#include "WindowSettings.h"

#include <new>
#include <string>

namespace {

constexpr const char* kVersion = "pxcctl 2.1.0.1";

// info's table of controllers, for one controller as for several.
bool IsInventory(const Arguments& args) {
    return args.command == Command::Info && (args.ManyControllers() || args.csv);
}

// One controller's run keeps a log; a run over many leaves that to each controller's own.
bool KeepsALog(const Arguments& args) {
    for (const CommandEntry& entry : Commands()) {
        if (entry.command == args.command)
            return (entry.options & kOptTimeout) && !args.ManyControllers() && !IsInventory(args);
    }
    return false;
}

// A keystroke log of its own for each run, beside the window's: the same folder and line
// format, the program name, the second and the process in the file's name.
void OpenRunLog(const std::vector<std::string>& args) {
    g_logFile.OpenKeystrokeLog(InstallFolder(),
                               "/pxcctl_%d%b%y_%H_%M_%S_" + std::to_string(ProcessId()) + ".txt");
    std::string line = "pxcctl";
    for (const std::string& arg : args)
        line += " " + arg;
    g_logFile.WriteText(OneLine(line));
}

int Run(const Arguments& args, CCliOutput& out) {
    if (args.command == Command::Info && args.json && args.csv) {
        out.Error("info gives JSON or CSV, not both");
        return kExitUsage;
    }
    if (args.ManyControllers() || args.SeveralSetups())
        return RunOnMany(args, out);
    // The inventory's table of one controller is the table of several, of one row.
    if (IsInventory(args)) {
        Arguments one = args;
        one.ports = {PortToUse(args.Port())};
        if (one.ports.front().empty()) {
            out.Error("No serial converter found: name the controller's port with --port PATH "
                      "(pxcctl ports lists the serial ports).");
            return kExitPort;
        }
        return RunOnMany(one, out);
    }
    switch (args.command) {
    case Command::Ports:
        return RunPorts(args, out);
    case Command::Info:
        return RunInfo(args, out);
    case Command::Get:
        return RunGet(args, out);
    case Command::Send:
        return RunSend(args, out);
    case Command::Compare:
        return RunCompare(args, out);
    case Command::Backups:
        return RunBackups(args, out);
    case Command::Restore:
        return RunRestore(args, out);
    case Command::Name:
        return RunName(args, out);
    case Command::Diff:
        return RunDiff(args, out);
    case Command::Show:
        return RunShow(args, out);
    case Command::Convert:
        return RunConvert(args, out);
    case Command::Help:
        if (const CommandEntry* topic = FindCommand(args.helpTopic))
            std::fputs(CommandHelpText(*topic).c_str(), stdout);
        else
            std::fputs(HelpText().c_str(), stdout);
        return kExitDone;
    case Command::Version:
        std::printf("%s\n", kVersion);
        return kExitDone;
    case Command::None:
        break;
    }
    return kExitUsage;
}

} // namespace

int RunPxcctl(const std::vector<std::string>& argv) {
    Arguments args;
    std::string error;
    if (!ParseArguments(argv, &args, &error)) {
        CCliOutput(false, nullptr).Error(error);
        return kExitUsage;
    }
    const bool logged = KeepsALog(args);
    CCliOutput output(args.quiet, logged ? &g_logFile : nullptr);
    if (args.json)
        output.ResultsAsJson();
    // A box the shared code raises (a failing write, the log's own trouble) is an error line
    // here; nothing waits for an answer.
    const BoxHandler previous = SetMessageBoxHandler([&output](const BoxRequest& box) {
        output.Error(box.text);
        return box.buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
    });
    if (logged)
        OpenRunLog(argv);
    // A run that programs stops at its next safe step when pxcctl is interrupted, and so do
    // runs side by side; a run that only asks ends with the signal.
    if (args.command == Command::Send || args.command == Command::Restore || args.ManyControllers())
        StopRunsWhenInterrupted();
    int status = kExitFile;
    try {
        status = Run(args, output);
    } catch (const std::bad_alloc&) {
        // Files and answers are bounded before anything is allocated for them; this is the
        // system running out, and it ends the command like a file that cannot be read.
        output.Error("There is not enough memory to finish the command.");
    }
    // A result that never reached its file is a failure, even if all else went well.
    if (!output.Finish() && status == kExitDone)
        status = kExitFile;
    if (logged) {
        g_logFile.WriteText("pxcctl exit status " + std::to_string(status));
        g_logFile.FlushPending();
    }
    SetMessageBoxHandler(previous);
    return status;
}
