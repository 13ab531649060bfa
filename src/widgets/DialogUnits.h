#pragma once

#include <QRect>

class QFont;

// Dialog units of a font: x counts quarters of the average character width (measured over the
// Latin alphabet), y eighths of the character height. Converted to pixels with rounding.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;

    int BaseWidth() const { return m_baseWidth; }
    int BaseHeight() const { return m_baseHeight; }

private:
    int m_baseWidth;
    int m_baseHeight;
};
