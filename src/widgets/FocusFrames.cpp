#include "FocusFrames.h"

#include <QApplication>
#include <QFocusFrame>

CFocusFrames::CFocusFrames(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Follow(now); });
    Follow(QApplication::focusWidget());
}

CFocusFrames::~CFocusFrames() {
    // The frame lives among the controls of a window, which may outlive this object.
    delete m_frame;
}

QWidget* CFocusFrames::FramedWidget() const {
    return m_frame && m_frame->isVisible() ? m_frame->widget() : nullptr;
}

void CFocusFrames::Follow(QWidget* focused) {
    // A window itself has no place around it to draw in.
    if (!focused || focused->isWindow()) {
        if (m_frame)
            m_frame->setWidget(nullptr);
        return;
    }
    // The frame goes with the window it was in; the next focus change makes a new one.
    if (!m_frame)
        m_frame = new QFocusFrame(focused->parentWidget());
    m_frame->setWidget(focused);
}
