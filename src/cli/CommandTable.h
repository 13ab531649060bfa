#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// pxcctl's commands and options, the one list the argument checks, the help texts, the man
// page and the shell completions are made from. A new command is one entry in kCommands (and
// its Run function in Pxcctl.cpp).

enum class Command {
    None,
    Help,
    Version,
    Ports,
    Info,
    Get,
    Send,
    Compare,
    Backups,
    Restore,
    Name,
    Diff,
    Show,
    Convert
};

// The options, as bits of CommandEntry::options.
enum Option : unsigned {
    kOptPort = 1u << 0,
    kOptAll = 1u << 1,
    kOptJobs = 1u << 2,
    kOptTimeout = 1u << 3,
    kOptJson = 1u << 4,
    kOptVerify = 1u << 5,
    kOptNoBackup = 1u << 6,
    kOptInto = 1u << 7,
    kOptOutput = 1u << 8,
    kOptPaths = 1u << 9,
    kOptQuiet = 1u << 10,
    kOptHelp = 1u << 11,
    kOptVersion = 1u << 12,
    kOptCsv = 1u << 13,
    kOptForce = 1u << 14,
    kOptNames = 1u << 15,
};

// Every command takes these.
inline constexpr unsigned kEveryCommand = kOptQuiet | kOptHelp;

struct OptionEntry {
    Option option;
    const char* name;      // "--port"
    const char* shortName; // "-j", or nullptr
    const char* value;     // "PATH", or nullptr for a flag
    const char* summary;   // one line, lower case, no full stop
};

struct ExitSpec {
    int code;
    const char* summary;     // the --help line
    const char* description; // the man page's sentence
};

// What the shell completions offer for a command's operands.
enum class Operands {
    SetupFiles,     // .pxc and .json files
    ConvertedFiles, // .pxc, .json and .csv files
    BackedUpSetups, // the names of the setups with backups, and setup files
    BackupFiles,    // the backups' paths, and .pxc files
    CommandNames,
    Text, // words of the user's own (a name): nothing to complete
};

// The most setups one send takes (a crate of controllers, each given its own).
inline constexpr std::size_t kMostSetupsSent = 64;

struct CommandEntry {
    const char* name;
    Command command;
    const char* operands; // "SETUP", "A B", "SETUP [SETUP]...", ...; "" for none
    std::size_t minOperands;
    std::size_t maxOperands;
    const char* operandNames; // "one setup file": what "takes ..., not 2" says
    unsigned options;         // besides kEveryCommand
    std::vector<int> exits;   // the statuses it can end with
    const char* summary;      // one line for the command list
    const char* description;  // the whole story, sentences
    const char* example;
    Operands completes = Operands::SetupFiles;
};

const std::vector<OptionEntry>& Options();
const std::vector<CommandEntry>& Commands();
const std::vector<ExitSpec>& ExitStatuses();

const CommandEntry* FindCommand(const std::string& name);
// The option of this spelling ("--port", "-j"), or nullptr.
const OptionEntry* FindOption(const std::string& name);

// "ports, info, get, send and compare": the commands that take the option.
std::string CommandsTaking(Option option);

// How a usage line marks what is typed as it stands and what stands for a value; plain text
// when left empty.
struct UsageStyle {
    std::function<std::string(const std::string&)> literal;     // "send", "--port"
    std::function<std::string(const std::string&)> placeholder; // "SETUP", "PATH"
};

// "pxcctl send SETUP [--port PATH]... [--verify] [-q]"
std::string UsageLine(const CommandEntry& command, const UsageStyle& style = {});

// pxcctl --help: every command, option and exit status.
std::string HelpText();
// pxcctl help COMMAND, pxcctl COMMAND --help: its usage, options, exit statuses and example.
std::string CommandHelpText(const CommandEntry& command);
