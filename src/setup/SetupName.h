#pragma once

#include <string>

// What a new setup's name must be for its file ("<folder>/<name>.pxc") to be saved and seen.

// Why the name cannot be a setup's name, as the box tells it; empty when it can.
std::string SetupNameRefusal(const std::string& name);

// True when path names an existing file that is not the setup's own file at openPath
// (which may be empty, or name a file that does not exist yet).
bool IsAnotherExistingFile(const std::string& path, const std::string& openPath);
