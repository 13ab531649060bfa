// Writes the installation report of the example site and a picture of View > Installation:
//   report_snapshot docs/report.pdf docs/installation.png
// (pdftoppm -png -r 80 -f 2 -l 2 -singlefile docs/report.pdf docs/report then gives its picture.)
#include "ExampleSetup.h"
#include "InstallationView.h"
#include "ReportExport.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: report_snapshot <report.pdf> <window.png>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CPxcconfigDoc doc;
    FillExampleSetup(doc);
    CControllerFacts facts;
    FillExampleFacts(facts);
    QString error;
    if (!ExportReportPdf(QString::fromLocal8Bit(argv[1]),
                         BuildInstallationReport(doc, facts, std::time(nullptr)),
                         LayOutInstallation(doc), error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    CInstallationDialog dialog(
        LayOutInstallation(doc), QStringLiteral("harbour-office"), [] {}, [] {}, nullptr);
    dialog.resize(960, 720);
    dialog.show();
    return dialog.grab().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
