#include "PortSignals.h"
#include "Pxcctl.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    ReleasePortsOnTerminationSignals();
    return RunPxcctl(std::vector<std::string>(argv + 1, argv + argc));
}
