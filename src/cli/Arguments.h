#pragma once

#include "CommandTable.h"

#include <chrono>
#include <string>
#include <vector>

// pxcctl's command line: one command, its operands and options, in any order. Options take
// their value as the next argument or after "=" (--port=/dev/ttyUSB1); "--" ends the options.
// Which command takes which option is the command table's (CommandTable.h).

struct Arguments {
    Command command = Command::None;
    std::vector<std::string> operands; // setup files, in the order given
    std::vector<std::string> ports;    // --port, in order; none: PXCCONFIG_PORT, saved, first FTDI
    bool all = false;                  // --all: every FTDI converter
    int jobs = 0;                      // -j; 0: every controller at once
    std::string into;                  // get --into
    std::string output;                // get -o
    std::chrono::milliseconds timeout{0}; // --timeout; 0: the window's answer time
    std::string helpTopic;                // help COMMAND, COMMAND --help; empty: all of it
    bool json = false;
    bool csv = false;
    bool quiet = false;
    bool verify = false;
    bool noBackup = false;
    bool force = false;
    bool paths = false;
    bool names = false;

    // The one port named, or empty for the usual search.
    std::string Port() const { return ports.empty() ? std::string() : ports.front(); }
    // More than one controller: --port given again, or --all.
    bool ManyControllers() const { return all || ports.size() > 1; }
    // send with more than one setup: each controller gets the one last verified on it.
    bool SeveralSetups() const { return command == Command::Send && operands.size() > 1; }
};

// False with one line in error (what is wrong, in the user's terms) for anything but a
// complete, consistent command line. args excludes the program name.
bool ParseArguments(const std::vector<std::string>& args, Arguments* parsed, std::string* error);

// The longest --timeout accepted, in seconds.
inline constexpr int kMaxTimeoutSeconds = 600;
// The most controllers -j lets run at once.
inline constexpr int kMaxJobs = 64;
