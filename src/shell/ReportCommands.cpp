/*
 * Makes the installation report of the open setup and exports it as a PDF, prints it, or shows the
 * layout in a dialog that calls back into the same export and print methods. These three commands
 * run TakeFormValues before anything reads the setup. A successful export leaves its path in
 * m_written, which OnFileOpenReport passes to the desktop. Failed exports and prints end in the
 * log and a box, failed openings in the output list.
 */
#include "ReportCommands.h"

#include "ControllerCommands.h"
#include "ControllerFacts.h"
#include "ControllerNames.h"
#include "FileSystemName.h"
#include "InstallationPicture.h"
#include "InstallationReport.h"
#include "InstallationView.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "PxcconfigView.h"
#include "ReportExport.h"
#include "ReportPrompts.h"
#include "SetupFiles.h"
#include "pxcconfigDoc.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QUrl>

#include <ctime>

namespace {

// Beside the setup's file, named after it; where the file dialogs start before the setup has a
// folder.
QString SuggestedPdfPath(const CPxcconfigDoc& doc) {
    // With the title "Hall" and the path /data/hall.pxc this suggests "/data/Hall report.pdf";
    // with a relative path, just "Hall report.pdf".
    const QString name = CSetupFiles::FromPath(doc.GetTitle()) + QStringLiteral(" report.pdf");
    const QFileInfo path(CSetupFiles::FromPath(doc.GetPathName()));
    return path.isAbsolute() ? path.dir().filePath(name) : name;
}

void ReportFailure(const char* what, const QString& reason) {
    // Box texts are 8-bit; the system's reason is too in every locale this program runs in.
    const std::string text = std::string(what) + ": " + reason.toLatin1().toStdString() + ".";
    g_logFile.WriteText(text);
    ShowMessageBox(text, BoxIcon::Stop);
}

} // namespace

CReportCommands::CReportCommands(CPxcconfigDoc& doc, CPxcconfigView& view, QWidget* window)
    : m_doc(doc), m_view(view), m_window(window) {}

void CReportCommands::TakeFormValues() {
    // A setup that the form does not change keeps its modified flag: looking at the report
    // is no reason to be asked to save.
    const auto labels = m_doc.m_labels;
    // These must be copies: a reference would compare each member with itself below and find no
    // change.
    const auto settings = m_doc.m_settings;
    const auto groups = m_doc.m_zoneGroups;
    const bool modified = m_doc.IsModified();
    m_view.UpdateSetupFromForm();
    // If one of the three differs, the flag stays as the update left it.
    if (labels == m_doc.m_labels && settings == m_doc.m_settings && groups == m_doc.m_zoneGroups)
        m_doc.SetModifiedFlag(modified);
}

// Reads the setup as it stands, so callers run TakeFormValues first. Without an identity callback
// a default ControllerIdentity is used.
InstallationReport CReportCommands::Report() const {
    const CControllerFacts& learned = LearnedFromController();
    const ControllerIdentity attached = m_attached ? m_attached() : ControllerIdentity{};
    return BuildInstallationReport(m_doc, learned, std::time(nullptr),
                                   SavedControllerName(CControllerCommands::DataFolder(),
                                                       ReportedController(learned, attached)),
                                   attached);
}

void CReportCommands::OnFileExportReport() {
    TRACE_ENTRY("OnFileExportReport");
    TakeFormValues();
    const QString path = PromptPdfPath(m_window, SuggestedPdfPath(m_doc));
    if (path.isEmpty())
        return;
    QString error;
    if (!ExportReportPdf(path, Report(), LayOutInstallation(m_doc), error)) {
        ReportFailure("The installation report could not be written", error);
        return;
    }
    // Set only after a successful export, so a failed one leaves the previous report available to
    // open. The absolute form still holds if the current folder changes. The hook comes last, when
    // CanOpenReport is already true.
    m_written = QFileInfo(path).absoluteFilePath();
    m_view.AppendSystemOutput(ToFileSystemName(QStringLiteral("Installation report written to %1.")
                                                   .arg(QDir::toNativeSeparators(m_written))));
    if (m_writtenHook)
        m_writtenHook(m_written);
}

void CReportCommands::OnFileOpenReport() {
    g_logFile.WriteText("OnFileOpenReport");
    if (m_written.isEmpty())
        return;
    // The file may have gone since the export. m_written is kept, so the command works again if
    // the file comes back.
    if (!QFileInfo::exists(m_written)) {
        m_view.AppendSystemOutput(
            ToFileSystemName(QStringLiteral("The report %1 is no longer there.")
                                 .arg(QDir::toNativeSeparators(m_written))));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(m_written)))
        m_view.AppendSystemOutput(
            ToFileSystemName(QStringLiteral("No viewer could be started for %1.")
                                 .arg(QDir::toNativeSeparators(m_written))));
}

void CReportCommands::OnFilePrintReport() {
    TRACE_ENTRY("OnFilePrintReport");
    TakeFormValues();
    // Built once, before the prompt, so that the printer's preparation and the printed pages use
    // the same report, however long the prompt stays open.
    const InstallationReport report = Report();
    QPrinter printer(QPrinter::HighResolution);
    PrepareReportPrinter(printer, report);
    if (!PromptPrint(m_window, printer))
        return;
    QString error;
    if (!PrintReport(printer, report, LayOutInstallation(m_doc), error)) {
        ReportFailure("The installation report could not be printed", error);
        return;
    }
    g_logFile.WriteText("Installation report printed");
}

void CReportCommands::OnViewInstallation() {
    TRACE_ENTRY("OnViewInstallation");
    TakeFormValues();
    // The layout is fixed when the dialog is made, while an export or print started from it takes
    // the form's values again.
    CInstallationDialog dialog(
        LayOutInstallation(m_doc), CSetupFiles::FromPath(m_doc.GetTitle()),
        [this] { OnFileExportReport(); }, [this] { OnFilePrintReport(); }, m_window);
    dialog.exec();
}
