#pragma once

// A program ended by SIGINT, SIGTERM or SIGHUP (Ctrl+C, kill, the terminal closing) first lets
// go of the ports it holds, then ends as the signal would have ended it: a port left
// exclusive refuses every later program until the converter is plugged in again.
void ReleasePortsOnTerminationSignals();
