#pragma once

#include <optional>

#include <QString>

class QLineEdit;

// Reading a number field of a form or page the way dialog data exchange does: a field that
// does not hold a whole number gives the integer prompt, one outside [low, high] the range
// prompt; either way the focus goes back to the field with its whole text selected, and the
// caller stops reading at that field.
struct IntRange {
    long long low;
    long long high;
};

// The field's whole number, or nothing after the prompt has been shown.
std::optional<long long> ReadIntField(QLineEdit* field, std::optional<IntRange> range = {});

// Puts the focus into the field, selects its whole text and scrolls it into view.
void FocusAndSelect(QLineEdit* field);

// Focus changes the user causes. A box or a popup taking the focus away is none of them, so
// the checks that run when a field loses the focus do not run again behind a box.
bool IsUserFocusReason(Qt::FocusReason reason);

// Writes the text only when it differs, so an unchanged field raises no text change.
void WriteFieldText(QLineEdit* field, const QString& text);
