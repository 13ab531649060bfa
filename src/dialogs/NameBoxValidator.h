#pragma once

#include <QValidator>

class QLineEdit;

// Typing into a box that does not scroll: a text wider than the box is refused. Any character
// goes otherwise: the name becomes part of a file name, not an 8-bit label.
class CNameBoxValidator : public QValidator {
    Q_OBJECT

public:
    explicit CNameBoxValidator(QLineEdit* box);

    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* m_box;
};
