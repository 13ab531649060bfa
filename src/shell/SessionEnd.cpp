#include "SessionEnd.h"

#include <QSessionManager>
#include <QWidget>

bool CloseBeforeSessionEnds(QWidget* window) {
    return !window || !window->isVisible() || window->close();
}

void AnswerSessionEnd(QWidget* window, QSessionManager& manager) {
    // Without leave to ask, nothing can be asked: the session ends as it would.
    if (manager.allowsInteraction() && !CloseBeforeSessionEnds(window))
        manager.cancel();
    manager.release();
}
