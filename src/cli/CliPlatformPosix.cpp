/*
 * Turns the first SIGINT or SIGTERM into a flag that RunsToStop reports, and a second one into the
 * signal's default action.
 */
#include "CliPlatform.h"

#include "PortLock.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnInterrupt(int signal) {
    if (!g_stop.exchange(true))
        return;
    // The default action runs no destructors, so the ports go first; the raised signal waits until
    // this handler returns.
    ReleaseHeldPorts();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void StopRunsWhenInterrupted() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM})
        ::sigaction(signal, &action, nullptr);
}

bool RunsToStop() {
    return g_stop.load();
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}
