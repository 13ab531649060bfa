/*
 * Termination handling is set up before the command that may need it.
 */
#include "PortSignals.h"
#include "ProgramArguments.h"
#include "Pxcctl.h"

int main(int argc, char** argv) {
    ReleasePortsOnTerminationSignals();
    return RunPxcctl(ProgramArguments(argc, argv));
}
