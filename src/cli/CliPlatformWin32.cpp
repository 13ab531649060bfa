#include "CliPlatform.h"

#include "ExitCode.h"

// Not in the Windows build yet: each controller there is one run of pxcctl.
ChildRun RunThisProgram(const std::vector<std::string>& /*args*/) {
    ChildRun run;
    run.status = kExitUsage;
    run.err = "pxcctl: several controllers at once are not in this Windows build; run pxcctl "
              "once for each --port\n";
    return run;
}

// No progress lines on Windows: its console would need its own cursor calls.
bool StandardErrorIsTerminal() {
    return false;
}
