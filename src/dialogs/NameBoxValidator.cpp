#include "NameBoxValidator.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

CNameBoxValidator::CNameBoxValidator(QLineEdit* box) : QValidator(box), m_box(box) {}

QValidator::State CNameBoxValidator::validate(QString& input, int&) const {
    QStyleOptionFrame option;
    option.initFrom(m_box);
    const QRect inner =
        m_box->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_box) -
        m_box->textMargins();
    // A few pixels stay free for the cursor, as an edit box keeps them.
    const int room = inner.width() - 4;
    if (room > 0 && m_box->fontMetrics().horizontalAdvance(input) > room)
        return Invalid;
    return Acceptable;
}
