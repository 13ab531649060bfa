#include "WindowPlace.h"

#include "ProgramSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

const QString kGeometryKey = QStringLiteral("Window/Geometry");
constexpr Qt::WindowStates kFilling = Qt::WindowMaximized | Qt::WindowFullScreen;

// A window in its normal state kept within the screen's available area, frame included: shrunk
// first, then moved. A window not yet shown has no frame, so room is left for the style's
// title bar and borders. Its position is the frame's, as Qt moves windows.
void KeepWithinScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (frame.isNull()) {
        const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QMargins(border, border + window.style()->pixelMetric(QStyle::PM_TitleBarHeight),
                         border, border);
    }
    const QRect available = screen->availableGeometry();
    const QSize size = window.size().boundedTo(available.size().shrunkBy(frame));
    QRect place(window.pos(), size.grownBy(frame));
    place.moveLeft(std::clamp(place.left(), available.left(),
                              available.left() + available.width() - place.width()));
    place.moveTop(std::clamp(place.top(), available.top(),
                             available.top() + available.height() - place.height()));
    if (size != window.size())
        window.resize(size);
    if (place.topLeft() != window.pos())
        window.move(place.topLeft());
}

} // namespace

void ShowWhereLeft(QWidget& window) {
    const QByteArray geometry = ProgramSettings().value(kGeometryKey).toByteArray();
    // Read into a window of its own: a window restored maximized has told the platform its
    // normal place already, which would then be the title bar's restore however it is fitted.
    QWidget saved;
    // A place that no longer fits any screen is not restored; the window then fills the screen.
    if (geometry.isEmpty() || !saved.restoreGeometry(geometry)) {
        KeepWithinScreen(window);
        window.showMaximized();
        return;
    }
    if (saved.windowState() & kFilling) {
        window.setGeometry(saved.normalGeometry());
        KeepWithinScreen(window);
        window.setWindowState(saved.windowState() & kFilling);
        window.show();
        return;
    }
    window.restoreGeometry(geometry);
    KeepWithinScreen(window);
    window.show();
}

void RememberPlace(QWidget& window) {
    // A maximized window's normal place was kept within the screen when it was shown.
    if (!(window.windowState() & kFilling))
        KeepWithinScreen(window);
    ProgramSettings().setValue(kGeometryKey, window.saveGeometry());
}
