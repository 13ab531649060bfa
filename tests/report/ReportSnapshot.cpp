// Pictures of the installation report of the example site for the user's guide:
//   report_snapshot docs
// writes docs/report.png (its two pages side by side, rendered by pdftoppm) and
// docs/installation.png (View > Installation).
#include "ExampleSetup.h"
#include "InstallationView.h"
#include "ReportExport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Resolution in dots per inch at which the pages are rendered.
constexpr int kDpi = 75;
// Width in pixels of the grey strip between the two pages.
constexpr int kGap = 16;

// With -singlefile pdftoppm adds no page number, so each call writes the same page.png. The image
// is loaded before returning, which leaves the next call free to replace the file. A file that
// cannot be read gives a null image.
QImage Page(const QString& pdf, int page, const QString& folder) {
    const QString prefix = folder + QStringLiteral("/page");
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                       QString::number(kDpi), QStringLiteral("-f"), QString::number(page),
                       QStringLiteral("-l"), QString::number(page), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: report_snapshot <folder>\n");
        return 2;
    }
    // Has to come before QApplication, which picks its platform when constructed. The 0 keeps a
    // platform the caller has already chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    CPxcconfigDoc doc;
    FillExampleSetup(doc);
    CControllerFacts facts;
    FillExampleFacts(facts);
    // Holds the PDF and the rendered page, and is deleted with them when main returns.
    QTemporaryDir work;
    const QString pdf = work.filePath(QStringLiteral("report.pdf"));
    QString error;
    if (!ExportReportPdf(pdf, BuildInstallationReport(doc, facts, 1700000000),
                         LayOutInstallation(doc), error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    const QImage first = Page(pdf, 1, work.path());
    const QImage second = Page(pdf, 2, work.path());
    if (first.isNull() || second.isNull()) {
        std::fprintf(stderr, "pdftoppm did not render the pages\n");
        return 1;
    }
    QImage pages(first.width() + kGap + second.width(), first.height(), QImage::Format_RGB32);
    // A new QImage has undefined pixels; the fill also gives the strip between the pages its
    // colour.
    pages.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&pages);
    painter.drawImage(0, 0, first);
    painter.drawImage(first.width() + kGap, 0, second);
    // Painting must be finished before the image is saved.
    painter.end();

    // The dialog is only shown and grabbed, so both of its functions can be empty.
    CInstallationDialog dialog(
        LayOutInstallation(doc), QStringLiteral("harbour-office"), [] {}, [] {}, nullptr);
    dialog.resize(960, 780);
    dialog.show();
    // The second picture is written only if the first was saved; either failure gives exit code 1.
    const bool saved = pages.save(out.filePath(QStringLiteral("report.png")), "PNG") &&
                       dialog.grab().save(out.filePath(QStringLiteral("installation.png")), "PNG");
    return saved ? 0 : 1;
}
