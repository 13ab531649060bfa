/*
 * Accepts the text, even when empty, while every UTF-16 unit is at most 0xFF.
 */
#include "Latin1Validator.h"

QValidator::State CLatin1Validator::validate(QString& input, int&) const {
    for (const QChar ch : input) {
        if (ch.unicode() > 0xFF)
            return Invalid;
    }
    return Acceptable;
}
