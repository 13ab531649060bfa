#pragma once

#include <string>

class CPxcconfigDoc;

// Setup files as the command line takes them: ".json" files hold the JSON setup
// (SetupJson.h), ".csv" files a spreadsheet's table (SetupCsv.h), every other name the .pxc
// layout. A table gives what it leaves out as a new setup has it.

bool IsJsonName(const std::string& path);
bool IsCsvName(const std::string& path);

// Replaces the setup's stores with the file's; false with one sentence in error. canonical,
// when given, tells whether writing the setup back gives the file's very bytes (a .pxc file
// another program wrote may use longer forms of its counts, or hold less than a setup).
bool LoadSetup(const std::string& path, CPxcconfigDoc& doc, std::string* error,
               bool* canonical = nullptr);

// Whether SaveSetup would refuse the file before writing (a read-only file): false with one
// sentence in error.
bool CanSaveSetup(const std::string& path, std::string* error);

// Writes the stores as they are, version slots included, replacing the file in one step.
bool SaveSetup(const std::string& path, CPxcconfigDoc& doc, std::string* error);
