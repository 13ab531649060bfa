/*
 * Turns field text into checked numbers; a failed check shows its prompt first and moves the focus
 * afterwards, so the field has it last.
 */
#include "DataExchange.h"

#include "MessageBox.h"

#include <QLineEdit>
#include <QString>

std::optional<long long> ReadIntField(QLineEdit* field, std::optional<IntRange> range) {
    bool isNumber = false;
    // Surrounding blanks are ignored; empty text, "1.5" and a number too big for long long all
    // fail here.
    const long long value = field->text().trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        ShowMessageBox(IntegerPromptText(), BoxIcon::Exclamation);
        FocusAndSelect(field);
        return std::nullopt;
    }
    // Both ends are allowed: with {1, 17}, 17 is returned and 18 prompts.
    if (range && (value < range->low || value > range->high)) {
        ShowMessageBox(RangePromptText(range->low, range->high), BoxIcon::Exclamation);
        FocusAndSelect(field);
        return std::nullopt;
    }
    return value;
}

void FocusAndSelect(QLineEdit* field) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void WriteFieldText(QLineEdit* field, const QString& text) {
    if (field->text() != text)
        field->setText(text);
}

bool IsUserFocusReason(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    // FocusAndSelect gives this reason, so its focus moves count too.
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}
