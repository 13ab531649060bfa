#pragma once

#include <QValidator>

class QLineEdit;

// Typing into a box that does not scroll: a text wider than the box is refused, and so is a
// character that the 8-bit setup path cannot hold (above U+00FF).
class CNameBoxValidator : public QValidator {
    Q_OBJECT

public:
    explicit CNameBoxValidator(QLineEdit* box);

    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* m_box;
};
