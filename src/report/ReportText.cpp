#include "ReportText.h"

#include "FileSystemName.h"

#include <QStringList>

namespace {

// The smallest spacing the text engine keeps (1/64 pixel), far below what can be seen.
constexpr double kNoLigatures = 1.0 / 64;

QFont BaseFont(bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    // Kerning changes widths between devices; the picture's fields are measured without it.
    font.setKerning(false);
    // Any letter spacing turns ligatures off, so that "office" is found and copied as typed.
    font.setLetterSpacing(QFont::AbsoluteSpacing, kNoLigatures);
    return font;
}

} // namespace

QString ReportString(const std::string& text, TextEncoding encoding) {
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    QString string =
        encoding == TextEncoding::Latin1 ? QString::fromLatin1(bytes) : FromFileSystemName(text);
    for (QChar& c : string)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return string;
}

QFont ReportFont(int pixelSize, bool bold) {
    QFont font = BaseFont(bold);
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

QFont ReportPointFont(double pointSize, bool bold) {
    QFont font = BaseFont(bold);
    font.setPointSizeF(pointSize);
    return font;
}
