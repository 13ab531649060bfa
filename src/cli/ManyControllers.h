#pragma once

#include "Arguments.h"
#include "CliOutput.h"
#include "Json.h"
#include "PortDiscovery.h"

#include <string>
#include <vector>

// info, send and compare over several controllers (--port given again, or --all): each
// controller gets a run of its own on a thread of this process, as if pxcctl had been called
// for that port alone (its own hold on the port, backup, log, words, boxes and verdict), at
// most -j of them at once. Interrupted, each run stops at its next safe step and the runs not
// begun are not begun; every controller's row still tells how its run ended. The end is one table
// on standard output (port, identity, backup, verdict), or one document of kind "runs" with
// --json, and the worst of their exit statuses. While they run, standard error shows one line
// per controller, updated, when it is a terminal.
int RunOnMany(const Arguments& args, CCliOutput& out);

// The ports --all takes: every FTDI converter, in the order they were found.
std::vector<std::string> AllFtdiPorts(const std::vector<SerialPortInfo>& ports);

// The arguments of one controller's run: the command, its files and options for that port,
// with --json for its record.
Arguments OneControllerArguments(const Arguments& args, const std::string& port);

// The ports the controllers are on: --port's, or every FTDI converter for --all; none, with
// the error said.
std::vector<std::string> ControllerPorts(const Arguments& args, CCliOutput& out);

// The runs, each of one controller (its Arguments name one port), at most -j at once, each
// with its own log (numbered from firstLog: one pxcctl's runs never share a log); interrupted,
// the runs not begun are not begun. Each run's record, and in words what it said.
std::vector<JsonValue> RunEachController(const std::vector<Arguments>& runs, const Arguments& args,
                                         std::size_t firstLog,
                                         std::vector<CCliOutput::Collected>& words);
// A text member of a run's record; none when it has none (or null).
std::string RecordText(const JsonValue& record, const char* name, const char* none);
// A run's exit status from its record.
int ExitStatusOfRecord(const JsonValue& record);
// A run's error lines on standard error, each with the port in front.
void SayErrors(CCliOutput& out, const std::string& port, const CCliOutput::Collected& words);
// Rows as lines of columns, two spaces apart.
std::vector<std::string> TableLines(const std::vector<std::vector<std::string>>& rows);

// The worse of two exit statuses: any failure before differences before done; between two
// failures the higher number.
int WorseStatus(int a, int b);
