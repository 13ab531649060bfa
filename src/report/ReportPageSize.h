#pragma once

#include <QLocale>
#include <QPageSize>

// The report's paper: A4, or Letter where the user's locale uses it. The paper of the locale
// that LC_ALL, LC_PAPER or LANG names decides when that locale is installed; otherwise the
// measurement system of the user's locale (US customary: Letter).
QPageSize ReportPageSize();

// Letter for a paper of 216 x 279 mm (either way round), A4 for any other.
QPageSize::PageSizeId PageSizeForPaper(int widthMm, int heightMm);
QPageSize::PageSizeId PageSizeForLocale(const QLocale& locale);
