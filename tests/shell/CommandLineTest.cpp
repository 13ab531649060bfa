/*
 * Tests the command line at two levels. The first test calls ParseCommandLine directly and
 * compares the action, the setup words and the refused option. The second starts the built program
 * as a separate process and checks its exit code and both output streams. Both run from tables and
 * print a row's arguments with a failure.
 */
#include "CommandLine.h"
#include "BuildPaths.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

// setup keeps the words apart, as a name with a space given without quotes arrives as two
// arguments. refused holds the first unknown option and is empty unless the action is Refuse.
struct ParseCase {
    QStringList arguments;
    Action action;
    QStringList setup;
    QString refused;
};

// Options are looked for up to the first "--". Of "-x" and "--y" the first is refused, "--help=1"
// does not pass for "--help", and a lone "-" counts as a name. When help or the version is asked
// for, the setup list stays empty even if a file was named.
TEST(CommandLine, OptionsAreAnsweredOrRefusedAndEverythingElseNamesTheSetup) {
    const ParseCase cases[] = {
        {{}, Action::Run, {}, {}},
        {{"site.pxc"}, Action::Run, {"site.pxc"}, {}},
        {{"my", "site.pxc"}, Action::Run, {"my", "site.pxc"}, {}},
        {{"--help"}, Action::Help, {}, {}},
        {{"--version"}, Action::Version, {}, {}},
        {{"site.pxc", "--help"}, Action::Help, {}, {}},
        // Help wins over an option Qt has not taken out yet.
        {{"-platform", "offscreen", "--version"}, Action::Version, {}, {}},
        {{"--bogus"}, Action::Refuse, {}, "--bogus"},
        {{"-x", "--y"}, Action::Refuse, {}, "-x"},
        {{"site.pxc", "-h"}, Action::Refuse, {}, "-h"},
        {{"--help=1"}, Action::Refuse, {}, "--help=1"},
        // After "--" every argument is a name, however it begins.
        {{"--", "-site.pxc"}, Action::Run, {"-site.pxc"}, {}},
        {{"--", "--help"}, Action::Run, {"--help"}, {}},
        {{"--", "--"}, Action::Run, {"--"}, {}},
        {{"--"}, Action::Run, {}, {}},
        {{"-"}, Action::Run, {"-"}, {}},
        {{QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC.pxc")},
         Action::Run,
         {QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC.pxc")},
         {}},
    };
    for (const ParseCase& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        const std::string given = c.arguments.join('|').toStdString();
        EXPECT_EQ(line.action, c.action) << given;
        EXPECT_EQ(line.setup, c.setup) << given;
        EXPECT_EQ(line.refused, c.refused) << given;
    }
}

// An empty out or err is no wildcard: that stream then has to stay empty.
struct RunCase {
    QStringList arguments;
    int exitCode;
    const char* out; // the start of standard output
    const char* err; // the end of standard error (Qt may say something before)
};

// The real program, started as the user would; a start that opened the window instead of
// answering would not end by itself.
TEST(CommandLine, ProgramAnswersHelpAndVersionAndRefusesUnknownOptions) {
    const RunCase cases[] = {
        {{"--help"}, 0, "Usage: pxcconfig [SETUP.pxc]\n", ""},
        {{"--version"}, 0, "QR7 Paxmere Programmer Version 2.1.0.1\n", ""},
        {{"site.pxc", "--help"}, 0, "Usage: pxcconfig", ""},
        {{"--bogus"},
         2,
         "",
         "pxcconfig: unknown option \"--bogus\"; usage: pxcconfig [--help] [--version] [--] "
         "[SETUP.pxc]\n"},
    };
    for (const RunCase& c : cases) {
        QProcess program;
        // Starts from the test's own environment, so search paths and the like are kept, and adds
        // the offscreen platform so that no display is needed.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("PXCCONFIG_NOSPLASH", "1");
        program.setProcessEnvironment(environment);
        program.start(QString::fromStdString(PxcconfigProgram()), c.arguments);
        const std::string given = c.arguments.join(' ').toStdString();
        // A start the system refused (no process, no memory) is not a program that hangs.
        if (!program.waitForStarted(20000)) {
            // Recorded without ending the test, so the remaining rows still run.
            ADD_FAILURE() << given
                          << ": the program did not start: " << program.errorString().toStdString();
            continue;
        }
        if (!program.waitForFinished(20000)) {
            program.kill();
            // kill() does not wait, so this second wait lets the process end before its QProcess
            // is destroyed.
            program.waitForFinished();
            ADD_FAILURE() << given << ": the program did not end";
            continue;
        }
        // A crash is told apart first, because the exit code has a meaning only after a normal
        // exit.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << given;
        EXPECT_EQ(program.exitCode(), c.exitCode) << given;
        const QByteArray out = program.readAllStandardOutput();
        EXPECT_TRUE(out.startsWith(c.out)) << given << ": " << out.toStdString();
        // startsWith accepts whatever was printed when the expected text is empty, so silence
        // needs a check of its own.
        if (*c.out == '\0') {
            EXPECT_TRUE(out.isEmpty()) << given << ": " << out.toStdString();
        }
        const QByteArray err = program.readAllStandardError();
        EXPECT_TRUE(err.endsWith(c.err)) << given << ": " << err.toStdString();
        // Both sides have to agree: silence where none is expected to speak, and a message where
        // one is expected.
        EXPECT_EQ(*c.err == '\0', err.isEmpty()) << given << ": " << err.toStdString();
    }
}

} // namespace
