#pragma once

#include "Arguments.h"

class CCliOutput;

// send with several setups to several controllers (--port given again, or --all): each
// controller is asked who it is (as info asks it), then each gets the setup last verified on
// it, by a run of its own as send gives one controller, at most -j at once. Nothing goes where
// the match is not certain (CrateMatching). The end is one table, a row for each controller
// and for each setup sent nowhere (port, controller, setup, backup, result), or with --json
// one document of kind "runs"; the exit status is the worst of the runs', and 3 for each setup
// that was not sent.
int RunCrateSend(const Arguments& args, CCliOutput& out);
