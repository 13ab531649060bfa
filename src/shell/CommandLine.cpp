/*
 * Turns the arguments into one action and answers those that only need some text printed.
 * ParseCommandLine makes a single pass and fills a CommandLine; AnswerCommandLine then prints the
 * help, version or usage text and returns the exit code. Run prints nothing and returns 0, the
 * same code as Help and Version, so the caller has to look at the action to tell them apart.
 */
#include "CommandLine.h"

#include "AboutDialog.h"

#include <cstdio>

namespace {

const QString kEndOfOptions = QStringLiteral("--");
const QString kHelp = QStringLiteral("--help");
const QString kVersion = QStringLiteral("--version");

// A lone "-" is a name, as in most programs.
bool IsOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool options = true;
    for (const QString& argument : arguments) {
        // Only the first "--" is swallowed: with options off, a second one is kept as a name.
        if (options && argument == kEndOfOptions) {
            options = false;
        } else if (options && (argument == kHelp || argument == kVersion)) {
            // A fresh CommandLine drops what was gathered so far: "--foo a.pxc --help" gives Help
            // with no names and no refusal.
            CommandLine answer;
            answer.action =
                argument == kHelp ? CommandLine::Action::Help : CommandLine::Action::Version;
            return answer;
        } else if (options && IsOption(argument)) {
            // The first unknown option is kept for the usage line, and the scan goes on because a
            // later --help or --version still wins.
            if (line.refused.isEmpty())
                line.refused = argument;
        } else {
            line.setup.append(argument);
        }
    }
    if (!line.refused.isEmpty()) {
        line.action = CommandLine::Action::Refuse;
        // A refused line opens nothing, so names found before or after the bad option are dropped.
        line.setup.clear();
    }
    return line;
}

QString HelpText() {
    return QStringLiteral(
        "Usage: pxcconfig [SETUP.pxc]\n"
        "       pxcconfig --export-report OUT.pdf SETUP.pxc\n"
        "       pxcconfig --help | --version\n"
        "\n"
        "QR7 Paxmere Programmer 2: edits a setup of the zone-paging installation, keeps it in\n"
        ".pxc files and programs the Zone Controller with it.\n"
        "\n"
        "Opens SETUP.pxc, or setup.pxc in the current folder when no file is named. A file\n"
        "whose name begins with \"-\" follows \"--\": pxcconfig -- -site.pxc\n"
        "\n"
        "  --export-report  write the setup's installation report as a PDF and exit\n"
        "  --help     show this help and exit\n"
        "  --version  show the version and exit\n"
        "\n"
        "Environment: PXCCONFIG_PORT (the Zone Controller's serial device), PXCCONFIG_LOG_DIR\n"
        "(the keystroke log folder), PXCCONFIG_NOSPLASH=1 (no splash screen).\n");
}

QString UsageLine(const QString& refused) {
    return QStringLiteral("pxcconfig: unknown option \"%1\"; usage: pxcconfig [--help] "
                          "[--version] [--] [SETUP.pxc]\n")
        .arg(refused);
}

int AnswerCommandLine(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::Help:
        Print(stdout, HelpText());
        return 0;
    case CommandLine::Action::Version:
        Print(stdout, QString::fromLatin1(kVersionText) + QLatin1Char('\n'));
        return 0;
    case CommandLine::Action::Refuse:
        Print(stderr, UsageLine(line.refused));
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return 0;
}
