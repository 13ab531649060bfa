#include "PortSignals.h"

// Windows gives a port's handle back when the program ends, however it ends.
void ReleasePortsOnTerminationSignals() {}
