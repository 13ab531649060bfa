#include "CliPlatform.h"

#include <atomic>
#include <windows.h>

namespace {

std::atomic<bool> g_stop{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    if (!g_stop.exchange(true))
        return TRUE;
    // The second time: the system's own handling, which ends the process (and with it its
    // hold on the ports).
    return FALSE;
}

} // namespace

void StopRunsWhenInterrupted() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool RunsToStop() {
    return g_stop.load();
}

// No progress lines on Windows: its console would need its own cursor calls.
bool StandardErrorIsTerminal() {
    return false;
}
