#include "TerminationSignals.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <windows.h>

namespace {

// The console's Ctrl+C, Ctrl+Break and close events arrive on a thread of the system's; the
// window is closed on its own thread. Closing the session reaches Qt as a window message.
QPointer<QWidget> g_window;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    if (QWidget* window = g_window.data())
        QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
    return TRUE;
}

} // namespace

void CloseOnTerminationSignals(QWidget* window) {
    g_window = window;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}
