#include "WindowPlace.h"

#include "ProgramSettings.h"

#include <QWidget>

namespace {

const QString kGeometryKey = QStringLiteral("Window/Geometry");

} // namespace

void ShowWhereLeft(QWidget& window) {
    const QByteArray geometry = ProgramSettings().value(kGeometryKey).toByteArray();
    // A place that no longer fits any screen is not restored; the window then fills the screen.
    if (geometry.isEmpty() || !window.restoreGeometry(geometry)) {
        window.showMaximized();
        return;
    }
    window.show();
}

void RememberPlace(const QWidget& window) {
    ProgramSettings().setValue(kGeometryKey, window.saveGeometry());
}
