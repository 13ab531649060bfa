#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Up-down arrows paired with a number field: a click, or the Up and Down keys in the field,
// steps the field's number by one within the range and writes it back as text, which is a
// text change like typing. The arrows follow the field's enabled state and take no focus.
class CUpDownArrows : public QWidget {
    Q_OBJECT
public:
    CUpDownArrows(QLineEdit* buddy, const QString& accessibleName, QWidget* parent);

    void SetRange(int low, int high);
    int Low() const { return m_low; }
    int High() const { return m_high; }
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_low = 0;
    int m_high = 100;
    int m_position = 0;
};
