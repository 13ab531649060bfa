#pragma once

#include <string>

// What a new setup's name must be for its file ("<folder>/<name>.pxc") to be saved and seen.

// Why the name cannot be a setup's name, as the box tells it; empty when it can.
std::string SetupNameRefusal(const std::string& name);

// A setup's name from its file's path (UTF-8): the file's name without its ".pxc" extension,
// in any case. The title bar, the backups' folders and pxcctl all name a setup so.
std::string SetupNameOfPath(const std::string& path);

// True when path names an existing file that is not the setup's own file at openPath
// (which may be empty, or name a file that does not exist yet).
bool IsAnotherExistingFile(const std::string& path, const std::string& openPath);
