#pragma once

#include <QLocale>
#include <QPageSize>

// The report's paper: A4, or Letter where the user's locale uses it. The locale's paper
// (LC_PAPER) decides when one is set; otherwise its measurement system (US customary: Letter).
QPageSize ReportPageSize();

// Letter for a paper of 216 x 279 mm (either way round), A4 for any other.
QPageSize::PageSizeId PageSizeForPaper(int widthMm, int heightMm);
QPageSize::PageSizeId PageSizeForLocale(const QLocale& locale);
