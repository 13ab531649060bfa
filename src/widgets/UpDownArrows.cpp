/*
 * Steps a number that lives as text in a line edit. Button clicks and the field's Up and Down
 * keys, caught by an event filter, both end in Step, which reads the text, adds the delta, clamps
 * the sum and writes it back. The text is the value; m_position stands in only when the text is no
 * number. The same filter passes the field's enabled state on to the arrows.
 */
#include "UpDownArrows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

CUpDownArrows::CUpDownArrows(QLineEdit* buddy, const QString& accessibleName, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::NoFocus);
    const auto setUp = [this, &accessibleName](QToolButton* button, Qt::ArrowType arrow,
                                               const QString& which, int delta) {
        button->setArrowType(arrow);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setAccessibleName(accessibleName + QLatin1Char(' ') + which);
        connect(button, &QToolButton::clicked, this, [this, delta] { Step(delta); });
    };
    setUp(m_up, Qt::UpArrow, QStringLiteral("up"), 1);
    setUp(m_down, Qt::DownArrow, QStringLiteral("down"), -1);
    setEnabled(buddy->isEnabled());
    buddy->installEventFilter(this);
}

void CUpDownArrows::SetRange(int low, int high) {
    m_low = low;
    m_high = high;
    // The bounds may come in either order, but clamp needs the lower one first. The field's text
    // stays as it is until the next step.
    m_position = std::clamp(m_position, std::min(low, high), std::max(low, high));
}

void CUpDownArrows::Step(int delta) {
    // A field that holds no number steps from the last position the arrows wrote.
    bool isNumber = false;
    const long long typed = m_buddy->text().trimmed().toLongLong(&isNumber);
    const long long low = std::min(m_low, m_high);
    const long long high = std::max(m_low, m_high);
    // With a range of 0 to 100, "250" stepped down gives 249, clamped to 100; "abc" after a
    // written 7 steps up to 8.
    const long long current = isNumber ? typed : m_position;
    const long long next = std::clamp(current + delta, low, high);
    m_position = static_cast<int>(next);
    const QString text = QString::number(next);
    // Setting the same text again would move the cursor and drop the selection, so a step at the
    // limit leaves the field alone.
    if (m_buddy->text() != text)
        m_buddy->setText(text);
}

bool CUpDownArrows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy) {
        if (event->type() == QEvent::EnabledChange) {
            setEnabled(m_buddy->isEnabled());
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Arrow keys on the number pad carry KeypadModifier, as do the ordinary ones on macOS.
            // Shift+Up and the like go on to the field.
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
                if (key->key() == Qt::Key_Up) {
                    Step(1);
                    return true;
                }
                if (key->key() == Qt::Key_Down) {
                    Step(-1);
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CUpDownArrows::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    m_down->setGeometry(0, half, width(), height() - half);
}
