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

// Writes the text only when it differs, so an unchanged field raises no text change.
void WriteFieldText(QLineEdit* field, const QString& text);
