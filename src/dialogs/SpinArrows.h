#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A pair of up-down arrows attached to a number box: each step reads the box's number, moves it
// by one within the range and writes it back as text (a text change of the box). The Up and
// Down keys in the box step it too. The arrows take no focus; the keys reach them from the box.
class CSpinArrows : public QWidget {
    Q_OBJECT

public:
    CSpinArrows(QLineEdit* buddy, QWidget* parent);

    void SetRange(int low, int high);
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_low = 0;
    int m_high = 100;
    int m_position = 0;
};
