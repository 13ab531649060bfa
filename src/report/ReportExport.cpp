#include "ReportExport.h"

#include "ReportPageSize.h"
#include "ReportPages.h"
#include "ReportText.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace {

constexpr double kMarginMm = 12;
constexpr int kPdfResolution = 600;

QString DocumentTitle(const InstallationReport& report) {
    return QStringLiteral("QR7 Paxmere Programmer 2 ") + ReportString(report.title);
}

} // namespace

bool ExportReportPdf(const QString& path, const InstallationReport& report,
                     const InstallationPicture& picture, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("QR7 Paxmere Programmer 2"));
        writer.setTitle(DocumentTitle(report));
        writer.setPageSize(ReportPageSize());
        writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                              QPageLayout::Millimeter);
        painted = PaintReportPages(writer, report, picture);
    }
    if (!painted) {
        file.cancelWriting();
        error = QStringLiteral("the PDF could not be drawn");
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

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
