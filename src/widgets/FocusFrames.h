#pragma once

#include <QObject>
#include <QPointer>

class QFocusFrame;
class QStyle;
class QWidget;

// One frame drawn around whichever control has the keyboard focus, in every window of the
// program. The style marks a focused button only after a key has moved the focus, so a
// button focused at start would otherwise look like any other and take a Space unseen.
class CFocusFrames : public QObject {
    Q_OBJECT
public:
    explicit CFocusFrames(QObject* parent = nullptr);
    ~CFocusFrames() override;

    // The frame's control, or nullptr while no control has the focus.
    QWidget* FramedWidget() const;

private:
    void Follow(QWidget* focused);

    QPointer<QFocusFrame> m_frame;
    // Puts the frame above the controls of the window, not inside the control's container,
    // whose edge would cut it off.
    QStyle* m_frameStyle;
};
