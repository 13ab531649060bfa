#include "ExportReportCommand.h"

#include "ControllerFacts.h"
#include "FileSystemName.h"
#include "InstallationPicture.h"
#include "InstallationReport.h"
#include "ReportExport.h"
#include "pxcconfigDoc.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <ctime>

namespace {

// Standard error is for what went wrong with the export; Qt's notes about its environment
// (a missing runtime folder, say) are not.
void KeepSeriousMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "pxcconfig: %s\n", message.toLocal8Bit().constData());
}

void Complain(const std::string& text) {
    std::fprintf(stderr, "pxcconfig: %s\n", text.c_str());
}

int Export(const ExportReportRequest& request) {
    // The path as the report shows it: whole, from the root.
    const QString setupPath = QFileInfo(FromFileSystemName(request.setupPath)).absoluteFilePath();
    const std::string path = ToFileSystemName(setupPath);
    CPxcconfigDoc setup;
    std::string failure;
    if (!setup.ReadFile(path, failure)) {
        Complain(failure);
        return kExportFailed;
    }
    setup.SetPathName(path, false);
    // Nothing was learned from a controller: this run never talked to one.
    const CControllerFacts nothingLearned;
    QString error;
    const QString pdfPath = FromFileSystemName(request.pdfPath);
    if (!ExportReportPdf(pdfPath,
                         BuildInstallationReport(setup, nothingLearned, std::time(nullptr)),
                         LayOutInstallation(setup), error)) {
        Complain("Cannot write the report \"" + request.pdfPath +
                 "\": " + error.toLocal8Bit().toStdString() + ".");
        return kExportFailed;
    }
    return kExportWritten;
}

} // namespace

ExportReportRequest ParseExportReport(const std::vector<std::string>& arguments) {
    ExportReportRequest request;
    if (arguments.empty() || arguments.front() != kExportReportOption)
        return request;
    request.requested = true;
    if (arguments.size() != 3)
        request.error = std::string(kExportReportOption) +
                        " takes two arguments, the PDF to write and the setup to read";
    else if (arguments[1].empty() || arguments[2].empty())
        request.error = "the PDF and the setup must both be named";
    else {
        request.pdfPath = arguments[1];
        request.setupPath = arguments[2];
    }
    return request;
}

std::optional<int> RunExportReportCommand(const std::vector<std::string>& arguments) {
    const ExportReportRequest request = ParseExportReport(arguments);
    if (!request.requested)
        return std::nullopt;
    if (!request.error.empty()) {
        Complain(request.error + ".");
        std::fprintf(stderr, "usage: %s\n", kExportReportUsage);
        return kExportUsage;
    }
    // No window is shown. Elsewhere the offscreen platform measures and embeds the fonts
    // without a display; Windows' own platform needs none, and is the one installed.
#ifndef _WIN32
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    qInstallMessageHandler(KeepSeriousMessages);
    static char name[] = "pxcconfig";
    int qtArgc = 1;
    char* qtArgv[] = {name, nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    std::setlocale(LC_ALL, "");
    return Export(request);
}
