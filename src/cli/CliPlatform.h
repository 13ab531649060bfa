#pragma once

#include <string>
#include <vector>

// What pxcctl needs of the system beyond the core's seams, one file per platform.

// pxcctl run again as a child process, for one controller of many: the same program, the
// environment and folder of this run, standard input empty, its output collected.
struct ChildRun {
    int status = -1; // its exit status; -1 when it could not be started or did not exit
    std::string out;
    std::string err;
};

ChildRun RunThisProgram(const std::vector<std::string>& args);

// Whether standard error is a terminal (one a person watches).
bool StandardErrorIsTerminal();
