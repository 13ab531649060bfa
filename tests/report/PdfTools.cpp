/*
 * Reads finished PDF files for the tests by running poppler's command line tools as child
 * processes. Run returns what a tool prints, or an empty string when it fails, and the readers
 * built on it turn that into a page count, a page size, a text or a list of fonts. PdfPage goes
 * through an image file instead, whose ink DarkPixels can then count.
 */
#include "PdfTools.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A tool that is not installed, runs longer than 60 seconds or ends with a code other than 0 gives
// the same empty result, so callers cannot tell these apart.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Takes "2" from a line such as "Pages:   2". The field name goes into the pattern as it is, so it
// must hold no characters special to regular expressions.
QString InfoField(const QString& pdf, const QString& field) {
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(Run(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

} // namespace

QString PdfText(const QString& pdf) {
    // The closing "-" sends the text to standard output, where Run picks it up.
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                             QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
}

QString OneLine(const QString& text) {
    return text.simplified();
}

QString Joined(const QString& text) {
    QString joined = text;
    joined.remove(QRegularExpression(QStringLiteral("\\s")));
    return joined;
}

int PdfPageCount(const QString& pdf) {
    // toInt makes 0 of an empty field, so a PDF that cannot be read has 0 pages.
    return InfoField(pdf, QStringLiteral("Pages")).toInt();
}

QString PdfPageSize(const QString& pdf) {
    return InfoField(pdf, QStringLiteral("Page size"));
}

QStringList PdfFontsNotEmbedded(const QString& pdf) {
    QStringList missing;
    const QStringList lines = Run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    // Two heading lines; then name, type, encoding, emb, sub, uni, object, generation.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // A type such as "CID TrueType" is two words, so the columns are counted from the end.
        // With its 9 fields, index 9 - 5 = 4 is the emb column.
        const QStringList fields = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 7 && fields[fields.size() - 5] != QStringLiteral("yes"))
            missing.append(fields.first());
    }
    // The two heading lines and the piece after the last line break make three, even for a PDF
    // without fonts. Fewer means the tool failed, which must not look like an empty, good result.
    if (lines.size() < 3)
        missing.append(QStringLiteral("(pdffonts failed)"));
    return missing;
}

QImage PdfPage(const QString& pdf, int page, int dpi) {
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                   QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                   QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                   prefix});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // The image is read into memory before the temporary folder is deleted on return. With
    // -singlefile the name has no page number added.
    return QImage(prefix + QStringLiteral(".png"));
}

int DarkPixels(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    int dark = 0;
    for (int y = 0; y < grey.height(); ++y) {
        // Rows are fetched one by one because Qt may pad them to a word boundary. A null image has
        // height 0 and counts as 0 dark pixels.
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            dark += line[x] < 128 ? 1 : 0;
    }
    return dark;
}
