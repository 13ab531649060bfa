#pragma once

#include "InstallationReport.h"

#include <QFont>
#include <QString>

#include <string>

// The report's texts and font. Control characters a label may hold from a file are shown as
// spaces: they have no glyph, and a line feed would break a one-line field of the picture.
QString ReportString(const std::string& text, TextEncoding encoding = TextEncoding::Latin1);

// DejaVu Sans (or the desktop's sans serif where it is missing) at a pixel size.
QFont ReportFont(int pixelSize, bool bold = false);
// The same family at a point size, for the text pages.
QFont ReportPointFont(double pointSize, bool bold = false);
