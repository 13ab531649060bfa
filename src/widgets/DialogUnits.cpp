#include "DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace {

// units * base / divisor, rounded half away from zero.
int Scale(int units, int base, int divisor) {
    const long long product = static_cast<long long>(units) * base;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

} // namespace

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseWidth = (alphabet / 26 + 1) / 2;
    m_baseHeight = metrics.height();
}

int CDialogUnits::X(int units) const {
    return Scale(units, m_baseWidth, 4);
}

int CDialogUnits::Y(int units) const {
    return Scale(units, m_baseHeight, 8);
}

QRect CDialogUnits::Rect(int x, int y, int width, int height) const {
    // Each value is mapped on its own, as a dialog template's controls are placed.
    return QRect(X(x), Y(y), X(width), Y(height));
}
