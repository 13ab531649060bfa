/*
 * Looks through the top-level windows afresh on each call, so no flag has to be kept.
 */
#include "DispatchWhileOpen.h"

#include <QApplication>
#include <QWidget>

bool IsRunDialogOpen() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows) {
        if (window->isVisible() && window->property(kDispatchWhileOpen).toBool())
            return true;
    }
    return false;
}
