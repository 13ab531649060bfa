#include "SimOptions.h"
#include "Simulator.h"

#include <cstdio>

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "zcsim: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(SimHelpText().c_str(), stdout);
        return 0;
    }
    CSimulator simulator(options);
    return simulator.Run();
}
