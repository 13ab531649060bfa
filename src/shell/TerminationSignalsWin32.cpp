#include "TerminationSignals.h"

#include "SessionEnd.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSessionManager>
#include <QWidget>

#include <windows.h>

namespace {

// The console's Ctrl+C, Ctrl+Break and close events arrive on a thread of the system's; the
// window is closed on its own thread.
QPointer<QWidget> g_window;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    QWidget* window = g_window.data();
    if (!window)
        return TRUE;
    if (event != CTRL_CLOSE_EVENT) {
        QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
        return TRUE;
    }
    // The system ends the process once this returns: wait for the answer to the question
    // whether to save, and once the window has closed, for the program to end by itself
    // (stopping the link and writing the log).
    const HANDLE answered = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool closed = false;
    QMetaObject::invokeMethod(
        window,
        [window, answered, &closed] {
            closed = CloseBeforeSessionEnds(window);
            ::SetEvent(answered);
        },
        Qt::QueuedConnection);
    ::WaitForSingleObject(answered, INFINITE);
    ::CloseHandle(answered);
    if (closed)
        ::Sleep(INFINITE);
    return TRUE;
}

} // namespace

void CloseOnTerminationSignals(QWidget* window) {
    g_window = window;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    // The Windows session ending (WM_QUERYENDSESSION) reaches Qt as this request.
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, window,
        [target = QPointer<QWidget>(window)](QSessionManager& manager) {
            AnswerSessionEnd(target.data(), manager);
        },
        Qt::DirectConnection);
}
