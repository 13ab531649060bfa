#pragma once

// What pxcctl's exit status tells a script. Documented in --help, the man page and the reference
// (docs/pxcctl.md).
enum ExitCode : int {
    kExitDone = 0,
    kExitUsage = 1,     // the command line is wrong
    kExitPort = 2,      // no port, or it cannot be opened (in use, permission, gone)
    kExitRefused = 3,   // the controller refused, or answered what cannot be used
    kExitNoAnswer = 4,  // no answer in time
    kExitDifferent = 5, // verify or compare found differences (diff too)
    kExitFile = 6,      // a file (standard output too) cannot be read or written, or fails the
                        // form's checks; the memory ran out
};
