#pragma once

#include <string>
#include <vector>

// The program's arguments after its own name, as file-system names (UTF-8 on Windows, the
// bytes given on POSIX). Windows hands main() its arguments in the ANSI code page, which cannot
// name "東京", so there they come from the wide command line instead of argv.
std::vector<std::string> ProgramArguments(int argc, char** argv);
