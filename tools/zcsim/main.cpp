/*
 * Parses the options, then prints the help, sends one command to a running simulator or runs a
 * simulator, whose result becomes the exit code. Bad options and a failed command exchange exit
 * with 2.
 */
#include "ControlSocket.h"
#include "SimOptions.h"
#include "Simulator.h"

#include <cstdio>

namespace {

// --send-control: one command to a running zcsim; its answer decides the exit code.
int SendControl(const SimOptions& options) {
    std::string answer;
    std::string error;
    if (!SendControlCommand(options.sendControlPath, options.sendControlCommand, &answer, &error)) {
        std::fprintf(stderr, "zcsim: %s\n", error.c_str());
        return 2;
    }
    std::printf("%s\n", answer.c_str());
    // The blank is part of the test: a bare "ok" or an empty answer gives 1, as an error does.
    return answer.compare(0, 3, "ok ") == 0 ? 0 : 1;
}

} // namespace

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
    if (!options.sendControlPath.empty())
        return SendControl(options);
    CSimulator simulator(options);
    return simulator.Run();
}
