#pragma once

// A program ended by a signal (Ctrl+C, kill, the terminal closing, SIGQUIT, SIGUSR1, SIGALRM
// and every other whose default ends it) first lets go of the ports it holds, then ends as the
// signal would have ended it: a port left exclusive refuses every later program until the
// converter is plugged in again. SIGPIPE and SIGXFSZ are ignored: the write they would end the
// program for fails instead, and is reported.
void ReleasePortsOnTerminationSignals();
