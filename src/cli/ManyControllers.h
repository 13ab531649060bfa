#pragma once

#include "Arguments.h"
#include "Json.h"
#include "PortDiscovery.h"

#include <string>
#include <vector>

class CCliOutput;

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

// The worse of two exit statuses: any failure before differences before done; between two
// failures the higher number.
int WorseStatus(int a, int b);
