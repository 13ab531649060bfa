#include "FocusFrames.h"

#include <QApplication>
#include <QFocusFrame>
#include <QProxyStyle>

namespace {

class CFrameAboveStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_FocusFrame_AboveWidget)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

CFocusFrames::CFocusFrames(QObject* parent) : QObject(parent), m_frameStyle(new CFrameAboveStyle) {
    m_frameStyle->setParent(this);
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
    if (!m_frame) {
        m_frame = new QFocusFrame(focused->parentWidget());
        m_frame->setStyle(m_frameStyle);
    }
    m_frame->setWidget(focused);
}
