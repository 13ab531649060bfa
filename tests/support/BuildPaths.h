#pragma once

#include <string>

// Where the checkout and the build keep what the tests read and start. These are the only
// absolute paths the test code is built with, and they are compiled into one file of their
// own: the rest builds the same in every clone, so the compiler cache serves a fresh clone in
// another folder what an earlier one compiled.

// A file or folder of the checkout, e.g. "fuzz/corpus/setup".
std::string SourcePath(const std::string& relative);
// A file or folder of the build, e.g. "packaging/cli".
std::string BuildPath(const std::string& relative);

// The programs the tests start, and the library that makes syncs fail. Empty in a build
// without them.
std::string ZcsimProgram();
std::string PxcctlProgram();
std::string PxcconfigProgram();
std::string FailingSyncLibrary();
