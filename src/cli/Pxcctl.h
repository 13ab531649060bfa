#pragma once

#include <string>
#include <vector>

// The whole of pxcctl but main(): parses the arguments (without the program name), runs the
// command and returns the exit status.
int RunPxcctl(const std::vector<std::string>& args);
