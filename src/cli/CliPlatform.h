#pragma once

#include <string>

// What pxcctl needs of the system beyond the core's seams, one file per platform.

// Interrupted (SIGINT, SIGTERM; Ctrl+C, Ctrl+Break or the console closing on Windows): every
// run of this process stops at its next safe step (RunsToStop). A second interruption ends the
// process at once, after letting go of the ports it holds.
void StopRunsWhenInterrupted();
// Whether the process was interrupted; any thread may ask.
bool RunsToStop();

// Whether standard error is a terminal (one a person watches).
bool StandardErrorIsTerminal();
