#include "SpreadsheetCommands.h"

#include "FileDialog.h"
#include "FileSystemName.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "PxcconfigView.h"
#include "SetupCsvStores.h"
#include "SetupFile.h"
#include "SetupValues.h"
#include "ZoneChecks.h"
#include "pxcconfigDoc.h"

#include <QDir>
#include <QFileInfo>

#include <string_view>

namespace {

const char kImportName[] = "Import from Spreadsheet";

FileDialogRequest SpreadsheetDialog(bool open) {
    return {open ? QStringLiteral("Import from Spreadsheet")
                 : QStringLiteral("Export to Spreadsheet"),
            QStringLiteral("Spreadsheet Files (*.csv)"), QStringLiteral(".csv"), open};
}

std::string Shown(const QString& path) {
    return ToFileSystemName(QDir::toNativeSeparators(path));
}

// The form's checks on the 45 codes the import would leave, against the splitters and class
// it would leave; a failure in a group the table gives is placed at its row and the column of
// its component. The other groups keep the setup's codes, which are not the table's to refuse.
CsvProblems ZoneCodeProblems(const CPxcconfigDoc& next, const std::array<int, kGroupCount>& rows) {
    ZoneCodeGrid codes{};
    for (int g = 0; g < kGroupCount; ++g) {
        for (int c = 0; c < kComponentCount; ++c)
            codes[static_cast<std::size_t>(g * kComponentCount + c)] = next.GetGroupZones(g)[c];
    }
    ZoneCodeResets resets = CheckZoneRanges(codes, next.GetAudioClass(), next.GetSplitterCount());
    const ZoneCodeResets duplicates = CheckAllDuplicates(codes);
    resets.insert(resets.end(), duplicates.begin(), duplicates.end());
    CsvProblems problems;
    for (const ZoneCodeReset& reset : resets) {
        const int row = rows[static_cast<std::size_t>(reset.group - kFirstGroupId)];
        if (row > 0)
            problems.push_back({row, reset.component + 2, reset.Failure()});
    }
    return problems;
}

} // namespace

CSpreadsheetCommands::CSpreadsheetCommands(CPxcconfigDoc& doc, CPxcconfigView& view,
                                           QWidget* window)
    : m_doc(doc), m_view(view), m_window(window) {}

QString CSpreadsheetCommands::SuggestedPath() const {
    const QString name = FromFileSystemName(m_doc.GetTitle()) + QStringLiteral(".csv");
    const QFileInfo path(FromFileSystemName(m_doc.GetPathName()));
    return path.isAbsolute() ? path.dir().filePath(name) : name;
}

void CSpreadsheetCommands::OnFileExportSpreadsheet() {
    TRACE_ENTRY("OnFileExportSpreadsheet");
    const QString path = AskFileName(m_window, SpreadsheetDialog(false), SuggestedPath());
    if (path.isEmpty())
        return;
    // What the form shows, typed fields included, as Save would write it.
    CPxcconfigDoc shown;
    PutValues(shown, m_view.CurrentValues());
    const std::string text = WriteSetupCsvFile(CsvFromSetup(shown));
    std::string reason;
    if (!CSetupFile::Replace(ToFileSystemName(path), {text.begin(), text.end()}, reason)) {
        const std::string message =
            "Cannot write the spreadsheet " + Shown(path) + ": " + reason + ".";
        g_logFile.WriteText(message);
        ShowMessageBox(message, BoxIcon::Stop);
        return;
    }
    m_view.AppendSystemOutput("Setup exported to the spreadsheet " + Shown(path) + ".");
    for (const std::string& left : CsvLeavesOut(shown))
        m_view.AppendSystemOutput("Not in the spreadsheet: " + left + ".");
}

void CSpreadsheetCommands::OnFileImportSpreadsheet() {
    TRACE_ENTRY("OnFileImportSpreadsheet");
    const QString path = AskFileName(m_window, SpreadsheetDialog(true), SuggestedPath());
    if (path.isEmpty())
        return;
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!CSetupFile::Read(ToFileSystemName(path), bytes, reason)) {
        const std::string message =
            "Cannot open the spreadsheet " + Shown(path) + ": " + reason + ".";
        g_logFile.WriteText(message);
        ShowMessageBox(message, BoxIcon::Stop);
        return;
    }
    // Typing not yet a step becomes one, so the import is a step of its own.
    m_view.History().Record(QStringLiteral("Typing"));
    // The rows that read go through the form's checks too, so one pass names every problem.
    CsvTable table =
        ReadCsvTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CPxcconfigDoc next;
    PutValues(next, m_view.CurrentValues());
    PutCsv(table.setup, next);
    CsvProblems problems = std::move(table.problems);
    const CsvProblems checks = ZoneCodeProblems(next, table.groupRows);
    problems.insert(problems.end(), checks.begin(), checks.end());
    if (!problems.empty()) {
        m_view.AppendSystemOutput("Nothing was imported from " + Shown(path) + ":");
        for (const CsvProblem& problem : problems)
            m_view.AppendSystemOutput("  " + problem.Text());
        ShowMessageBox("The spreadsheet " + Shown(path) +
                           " was not imported.\nThe output list names each problem; the setup "
                           "is as it was.",
                       BoxIcon::Exclamation);
        return;
    }
    PutValues(m_doc, TakeValues(next));
    m_doc.SetModifiedFlag();
    m_doc.UpdateAllViews();
    m_view.History().Record(QString::fromLatin1(kImportName));
    m_view.AppendSystemOutput("Setup imported from the spreadsheet " + Shown(path) + ".");
}
