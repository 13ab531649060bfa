#include "TerminationSignals.h"

#include "SessionEnd.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QWidget>

// The window has no console (it is a windowed program, attached to none while it runs), so no
// console event can reach it; closing it (taskkill) arrives as its close button does.
void CloseOnTerminationSignals(QWidget* window) {
    // The Windows session ending (WM_QUERYENDSESSION) reaches Qt as this request.
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, window,
        [target = QPointer<QWidget>(window)](QSessionManager& manager) {
            AnswerSessionEnd(target.data(), manager);
        },
        Qt::DirectConnection);
}
