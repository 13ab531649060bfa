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

// Every signal whose default action ends the program and that another program or the system
// sends. A fault's signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL) are left to the default or to a
// sanitizer, which reports where the fault was.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGTERM, SIGPOLL, SIGPROF, SIGXCPU, SIGVTALRM,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

} // namespace

void ReleasePortsOnTerminationSignals() {
    // A write to a closed pipe (pxcctl info | head -1) or past the file size limit fails, and
    // is reported as any failed write is, instead of ending the program with the port held.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals)
        ::sigaction(signal, &action, nullptr);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        ::sigaction(signal, &action, nullptr);
}
