/*
 * Shows the Caps, Num and Scroll Lock states in three small panes. An event filter on the whole
 * application watches for the release of a lock key, and Refresh then queries the states anew
 * instead of keeping its own count of presses.
 */
#include "StatusIndicators.h"

#include "LockKeys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {

QLabel* AddPane(QWidget* parent, QHBoxLayout* layout, const QString& name) {
    auto* pane = new QLabel(parent);
    pane->setAccessibleName(name);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setAlignment(Qt::AlignCenter);
    // Sized for the longest text plus 12 pixels, so a pane keeps at least this width when its text
    // is empty.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
    layout->addWidget(pane);
    return pane;
}

} // namespace

CStatusIndicators::CStatusIndicators(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_caps = AddPane(this, layout, QStringLiteral("Caps Lock indicator"));
    m_num = AddPane(this, layout, QStringLiteral("Num Lock indicator"));
    m_scroll = AddPane(this, layout, QStringLiteral("Scroll Lock indicator"));
    // Installed on the application so that lock keys are noticed whichever widget has the focus.
    qApp->installEventFilter(this);
    Refresh();
}

void CStatusIndicators::Refresh() {
    // When the states cannot be had, all three panes go blank.
    const std::optional<LockKeyState> state = QueryLockKeys();
    m_caps->setText(state && state->caps ? QStringLiteral("CAP") : QString());
    m_num->setText(state && state->num ? QStringLiteral("NUM") : QString());
    m_scroll->setText(state && state->scroll ? QStringLiteral("SCRL") : QString());
}

// With Caps and Scroll on and Num off this gives "CAP||SCRL".
QString CStatusIndicators::Texts() const {
    return m_caps->text() + QLatin1Char('|') + m_num->text() + QLatin1Char('|') + m_scroll->text();
}

bool CStatusIndicators::eventFilter(QObject* watched, QEvent* event) {
    // Limited to widgets, since an application filter also sees the key event on its way through
    // the window object.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
            Refresh();
    }
    // The event is passed on, so the watched widget still gets its key release.
    return QWidget::eventFilter(watched, event);
}
