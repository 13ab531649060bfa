#pragma once

#include <QValidator>

// Refuses any character that an 8-bit label cannot hold, as it is typed or pasted.
class CLatin1Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
