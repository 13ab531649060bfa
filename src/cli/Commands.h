#pragma once

#include "Arguments.h"
#include "ConfigComparison.h"
#include "Json.h"

#include <string>
#include <vector>

class CCliOutput;

// pxcctl's commands; each returns its exit status (ExitCode.h) and has said why when it is
// not 0. Commands.cpp holds the file commands, DeviceCommands.cpp the ones that talk to
// the Zone Controller, PortsCommand.cpp the converter list, BackupsCommand.cpp the backups' list,
// NameCommand.cpp the controllers' names.

int RunShow(const Arguments& args, CCliOutput& out);
int RunDiff(const Arguments& args, CCliOutput& out);
int RunConvert(const Arguments& args, CCliOutput& out);
int RunPorts(const Arguments& args, CCliOutput& out);
int RunInfo(const Arguments& args, CCliOutput& out);
int RunGet(const Arguments& args, CCliOutput& out);
int RunSend(const Arguments& args, CCliOutput& out);
int RunCompare(const Arguments& args, CCliOutput& out);
int RunRestore(const Arguments& args, CCliOutput& out);
int RunBackups(const Arguments& args, CCliOutput& out);
int RunName(const Arguments& args, CCliOutput& out);

// The differences as --json gives them: [{"field", first, second}], the two sides' values
// under the names given ("a" and "b" between files, "sent" and "held" with a controller).
JsonValue DifferenceList(const std::vector<ConfigDifference>& differences, const char* first,
                         const char* second);
