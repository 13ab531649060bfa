/*
 * Chooses between a command-line answer and the windowed program. The report export gets the
 * arguments first, then help and version; only after that is Qt started and the line parsed again
 * from what Qt leaves. An action other than Run is answered and ends the program before the main
 * window is created.
 */
#include "BundledFonts.h"
#include "CommandLine.h"
#include "ExportReportCommand.h"
#include "FileSystemName.h"
#include "GuardedApplication.h"
#include "MainFrm.h"
#include "ParentConsole.h"
#include "ProgramArguments.h"
#include "PxcconfigApp.h"
#include "TerminationSignals.h"

int main(int argc, char** argv) {
    const std::vector<std::string> named = ProgramArguments(argc, argv);
    if (ParseExportReport(named).requested)
        UseParentConsole();
    if (const std::optional<int> exported = RunExportReportCommand(named))
        return *exported;
    // --help and --version answer before Qt starts, so they need no display.
    QStringList given;
    for (const std::string& argument : named)
        given.append(FromFileSystemName(argument));
    if (const CommandLine early = ParseCommandLine(given);
        early.action == CommandLine::Action::Help || early.action == CommandLine::Action::Version) {
        UseParentConsole();
        return AnswerCommandLine(early);
    }

    CGuardedApplication application(argc, argv);
    LoadBundledFonts();
    // Qt has taken its own options (-platform, -style, ...) out of the arguments by now.
    QStringList arguments = QCoreApplication::arguments();
    // Qt keeps the program's own name as the first entry, which is no argument to parse.
    arguments.removeFirst();
    const CommandLine line = ParseCommandLine(arguments);
    if (line.action != CommandLine::Action::Run) {
        UseParentConsole();
        return AnswerCommandLine(line);
    }

    CPxcconfigApp theApp;
    if (!theApp.InitInstance(line.setup))
        return theApp.ExitInstance();
    CloseOnTerminationSignals(theApp.MainFrame());
    const int result = CGuardedApplication::exec();
    const int exitCode = theApp.ExitInstance();
    // ExitInstance has run in either case; its code counts only when the event loop returned 0, so
    // 0 and 3 give 3.
    return result != 0 ? result : exitCode;
}
