/*
 * Turns a report and its picture into a PDF file or a print job; both go through PaintReportPages,
 * which takes its measurements from the device's page size and margins. These therefore have to be
 * set before painting starts. For the PDF the steps are check the target, draw into memory, then
 * replace the file, and a failure at any step returns before the target is replaced.
 */
#include "ReportExport.h"

#include "FileSystemName.h"
#include "ReportPageSize.h"
#include "ReportPages.h"
#include "ReportText.h"

#include "SetupFile.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>

namespace {

constexpr double kMarginMm = 12;
constexpr int kPdfResolution = 600;

QString DocumentTitle(const InstallationReport& report) {
    return QStringLiteral("QR7 Paxmere Programmer 2 ") + ReportString(report.title);
}

} // namespace

bool ExportReportPdf(const QString& path, const InstallationReport& report,
                     const InstallationPicture& picture, QString& error) {
    const std::string target = ToFileSystemName(path);
    std::string reason;
    // Asked before drawing, so that a refused target costs no rendering.
    if (!CSetupFile::CanReplace(target, reason)) {
        error = QString::fromStdString(reason);
        return false;
    }
    // Drawn in memory, then written as setups are: a temporary file beside the target, synced
    // (a failed sync is a failed export) and renamed over it, so the previous report stays
    // whole until the new one is on disk.
    QByteArray pdf;
    bool painted = false;
    {
        // The inner scope ends the writer, and then the buffer it writes to, before the bytes in
        // `pdf` are read.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("QR7 Paxmere Programmer 2"));
        writer.setTitle(DocumentTitle(report));
        writer.setPageSize(ReportPageSize());
        writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                              QPageLayout::Millimeter);
        painted = PaintReportPages(writer, report, picture);
    }
    if (!painted) {
        error = QStringLiteral("the PDF could not be drawn");
        return false;
    }
    const std::vector<std::uint8_t> bytes(pdf.begin(), pdf.end());
    if (!CSetupFile::Replace(target, bytes, reason)) {
        error = FromFileSystemName(reason);
        return false;
    }
    return true;
}

// PrintReport sets no page layout itself but uses the one the printer has when it is called, so
// this belongs before it.
void PrepareReportPrinter(QPrinter& printer, const InstallationReport& report) {
    printer.setDocName(DocumentTitle(report));
    printer.setCreator(QStringLiteral("QR7 Paxmere Programmer 2"));
    printer.setPageSize(ReportPageSize());
    printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                           QPageLayout::Millimeter);
}

bool PrintReport(QPrinter& printer, const InstallationReport& report,
                 const InstallationPicture& picture, QString& error) {
    if (!PaintReportPages(printer, report, picture)) {
        error = QStringLiteral("the printer could not be started");
        return false;
    }
    return true;
}
