#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// pxcctl run as a child process, as a script runs it: its exit status and what it wrote.
struct PxcctlResult {
    int status = -1; // the exit status; -1 when it did not exit by itself
    std::string out;
    std::string err;
    std::chrono::milliseconds took{0};

    // The lines of standard error; each error is one.
    std::vector<std::string> ErrorLines() const;
};

// Runs the build's pxcctl with args in folder (the current one when empty), with the
// environment of the test plus the settings given as NAME=VALUE ("NAME=" removes one).
// started, when given, is called with the process id once it runs (to signal it meanwhile).
PxcctlResult RunPxcctl(const std::vector<std::string>& args,
                       const std::vector<std::string>& environment = {},
                       const std::string& folder = {},
                       const std::function<void(int pid)>& started = {});
