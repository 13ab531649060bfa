/*
 * Steps the number in a line edit by one, either from two small buttons or from the Up and Down
 * keys, which an event filter on the edit catches. Both routes end in Step, which starts from the
 * edit's text and falls back on the remembered position.
 */
#include "SpinArrows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton* MakeArrow(Qt::ArrowType direction, const QString& name, QWidget* parent) {
    auto* arrow = new QToolButton(parent);
    arrow->setArrowType(direction);
    arrow->setAccessibleName(name);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setAutoRepeat(true);
    arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    return arrow;
}

} // namespace

CSpinArrows::CSpinArrows(QLineEdit* buddy, QWidget* parent) : QWidget(parent), m_buddy(buddy) {
    const QString name = buddy->accessibleName();
    setAccessibleName(name + QStringLiteral(" arrows"));
    m_up = MakeArrow(Qt::UpArrow, QStringLiteral("Increase ") + name, this);
    m_down = MakeArrow(Qt::DownArrow, QStringLiteral("Decrease ") + name, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    setFixedHeight(buddy->sizeHint().height());
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    buddy->installEventFilter(this);
}

void CSpinArrows::SetRange(int low, int high) {
    m_low = low;
    m_high = high;
    // Pulls the remembered position into the new range; the box's text stays until the next step.
    // low must not exceed high, as std::clamp requires.
    m_position = std::clamp(m_position, m_low, m_high);
}

// A box that holds no number steps from the last position the arrows wrote.
void CSpinArrows::Step(int delta) {
    bool isNumber = false;
    const long long typed = m_buddy->text().toLongLong(&isNumber);
    // Clamping before the step matters: in the range 0 to 100, a typed 250 steps down to 99
    // instead of stopping at 100.
    const long long from = isNumber ? std::clamp<long long>(typed, m_low, m_high) : m_position;
    m_position = static_cast<int>(std::clamp<long long>(from + delta, m_low, m_high));
    const QString text = QString::number(m_position);
    // Setting even the same text would clear the selection and undo history, so at a limit the box
    // is left alone.
    if (m_buddy->text() != text)
        m_buddy->setText(text);
}

bool CSpinArrows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // True keeps the key from the line edit itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
