#pragma once

#include <QString>
#include <QStringList>

// What the program's arguments ask for. The arguments that are not options name the setup to
// open; "--" ends the options, so a path that begins with "-" goes after it.
struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };

    Action action = Action::Run;
    QStringList setup; // Run: the arguments naming the setup, in order
    QString refused;   // Refuse: the first unknown option
};

// The arguments without the program's name. --help or --version before "--" wins over an
// unknown option, so they answer even among options Qt has not taken yet.
CommandLine ParseCommandLine(const QStringList& arguments);

// Prints what Help, Version and Refuse ask for (standard output, or the usage line on
// standard error); the program's exit code.
int AnswerCommandLine(const CommandLine& line);

QString HelpText();
QString UsageLine(const QString& refused);
