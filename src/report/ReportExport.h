#pragma once

#include "InstallationPicture.h"
#include "InstallationReport.h"

#include <QString>

class QPrinter;

// Writes the report as a PDF (paper from the locale, fonts embedded). The file is replaced
// only once the whole PDF is on the disk; a file this user may not write is refused. False
// with the reason in `error`.
bool ExportReportPdf(const QString& path, const InstallationReport& report,
                     const InstallationPicture& picture, QString& error);

// Prints the report on a printer the user has chosen. False with the reason in `error`.
bool PrintReport(QPrinter& printer, const InstallationReport& report,
                 const InstallationPicture& picture, QString& error);

// The printer set up for the report: paper from the locale, the report's margins.
void PrepareReportPrinter(QPrinter& printer, const InstallationReport& report);
