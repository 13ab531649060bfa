#pragma once

#include <chrono>
#include <string>
#include <vector>

// pxcctl's command line: one command, its operands and options, in any order. Options take
// their value as the next argument or after "=" (--port=/dev/ttyUSB1); "--" ends the options.

enum class Command { None, Help, Version, Ports, Info, Get, Send, Compare, Diff, Show, Convert };

struct Arguments {
    Command command = Command::None;
    std::vector<std::string> operands;    // setup files, in the order given
    std::string port;                     // --port; empty: PXCCONFIG_PORT, saved choice, first FTDI
    std::string into;                     // get --into
    std::string output;                   // get -o
    std::chrono::milliseconds timeout{0}; // --timeout; 0: the window's answer time
    bool json = false;
    bool quiet = false;
    bool verify = false;
    bool noBackup = false;
};

// False with one line in error (what is wrong, in the user's terms) for anything but a
// complete, consistent command line. args excludes the program name.
bool ParseArguments(const std::vector<std::string>& args, Arguments* parsed, std::string* error);

// The longest --timeout accepted, in seconds.
inline constexpr int kMaxTimeoutSeconds = 600;

// The usage text of --help, exit codes included.
std::string HelpText();
