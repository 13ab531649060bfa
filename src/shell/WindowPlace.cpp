#include "WindowPlace.h"

#include "ProgramNames.h"

#include <QSettings>
#include <QWidget>

namespace {

const QString kGeometryKey = QStringLiteral("Window/Geometry");

QSettings Settings() {
    return QSettings(QString::fromLatin1(kSettingsKey), QString::fromLatin1(kProgramName));
}

} // namespace

void ShowWhereLeft(QWidget& window) {
    const QByteArray geometry = Settings().value(kGeometryKey).toByteArray();
    // A place that no longer fits any screen is not restored; the window then fills the screen.
    if (geometry.isEmpty() || !window.restoreGeometry(geometry)) {
        window.showMaximized();
        return;
    }
    window.show();
}

void RememberPlace(const QWidget& window) {
    Settings().setValue(kGeometryKey, window.saveGeometry());
}
