#pragma once

// The window is a windowed program on Windows, started with no console: the answers that
// print (--help, --version, --export-report's errors) go to the console of the command line it
// was started from, when there is one and its output is not already sent elsewhere. Nothing
// to do elsewhere.
void UseParentConsole();
