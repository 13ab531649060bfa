#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

// Runs body in a forked child and reports how it ended. The child writes what went wrong to
// a pipe, so a test can assert on it in the parent, where GoogleTest reports.
struct ChildResult {
    bool exited = false; // ended by _exit (not by a signal)
    int exitCode = -1;
    int signal = 0;      // the signal that ended it, when not exited
    std::string failure; // what the body said went wrong, empty when it passed
};

// body returns an empty text on success, otherwise the reason it failed.
ChildResult RunInChild(const std::function<std::string()>& body);

// In a child running as root: becomes the unprivileged user "nobody", so that folder
// permissions apply as they do to an installer's account. False when that is impossible.
bool DropRootPrivileges();
