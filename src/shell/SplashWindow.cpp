/*
 * Shows a start picture in a frameless window and takes it away after a timer or on the first key
 * or mouse press. ShowSplash creates the window on the heap and holds it in g_splashWindow, which
 * also marks that a splash is up. The timer and the input filter both end in HideSplash, which
 * clears that pointer and closes the window.
 */
#include "SplashWindow.h"

#include "ProgramData.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

int g_splashEnabled = 0;
CSplashWindow* g_splashWindow = nullptr;

CSplashWindow::CSplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // Closing the window also deletes it, so HideSplash needs no delete.
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(QStringLiteral("Splash screen"));
}

CSplashWindow::~CSplashWindow() {
    // Covers a deletion that did not come through HideSplash, such as by the parent widget.
    if (g_splashWindow == this)
        g_splashWindow = nullptr;
}

bool CSplashWindow::Create() {
    if (!m_bitmap.load(ProgramDataFile(QString::fromLatin1(kSplashPicture))))
        return false;
    setFixedSize(m_bitmap.size());
    const QWidget* owner = parentWidget();
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    QRect frame(QPoint(0, 0), m_bitmap.size());
    // Centres the picture on a visible owner, or else on the primary screen. A 400 x 300 picture
    // on a 1920 x 1080 area at the origin lands at (760, 390).
    frame.moveCenter(area.center());
    move(frame.topLeft());
    m_timerId = startTimer(kSplashMilliseconds);
    show();
    // Paints at once, without waiting for the event loop, which may not be running during
    // start-up.
    repaint();
    return true;
}

void CSplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmap);
}

void CSplashWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId)
        HideSplash();
}

void SetSplashEnabled(bool enabled) {
    g_splashEnabled = enabled ? 1 : 0;
}

void ShowSplash(QWidget* parent) {
    if (!g_splashEnabled || g_splashWindow)
        return;
    g_splashWindow = new CSplashWindow(parent);
    if (!g_splashWindow->Create()) {
        // Create failed before showing anything, so the window is deleted directly and start-up
        // goes on without a splash.
        delete g_splashWindow;
        g_splashWindow = nullptr;
    }
}

bool FilterSplashInput(QObject*, QEvent* event) {
    if (!g_splashWindow)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed so that no shortcut fires; the key press that follows hides the splash.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        HideSplash();
        return true;
    default:
        return false;
    }
}

void HideSplash() {
    CSplashWindow* splash = g_splashWindow;
    if (!splash)
        return;
    // Cleared before closing, so a call made during the close finds no splash and returns.
    g_splashWindow = nullptr;
    QWidget* owner = splash->parentWidget();
    splash->close();
    if (QWidget* main = owner ? owner->window() : nullptr)
        main->repaint();
}
