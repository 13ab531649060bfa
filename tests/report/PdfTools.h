#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// What poppler's tools read from a PDF.

// The text in drawing order (pdftotext -raw), as UTF-8 decoded; empty when it fails.
QString PdfText(const QString& pdf);
// Runs of white space as one space.
QString OneLine(const QString& text);
// Without any white space: a word wrapped anywhere joins again.
QString Joined(const QString& text);
// "Pages:" and "Page size:" of pdfinfo.
int PdfPageCount(const QString& pdf);
QString PdfPageSize(const QString& pdf);
// The fonts pdffonts lists, each with whether it is embedded.
QStringList PdfFontsNotEmbedded(const QString& pdf);
// One page rendered in grey by pdftoppm at `dpi`; a null image when it fails.
QImage PdfPage(const QString& pdf, int page, int dpi);
// Pixels darker than mid grey.
int DarkPixels(const QImage& image);
