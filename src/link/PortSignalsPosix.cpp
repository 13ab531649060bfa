#include "PortSignals.h"

#include "PortLock.h"

#include <csignal>

namespace {

void OnTerminationSignal(int signal) {
    ReleaseHeldPorts();
    // Ended by the signal itself, so the caller sees how the program ended.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void ReleasePortsOnTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
