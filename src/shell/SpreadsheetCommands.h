#pragma once

#include <QString>

class CPxcconfigDoc;
class CPxcconfigView;
class QWidget;

// File > Import from Spreadsheet... and Export to Spreadsheet...: the setup as one table
// (docs/setup-csv.md). Export writes what the form shows; import takes a table into the open
// setup as one undoable step, only once every row and the form's checks on the codes it
// gives have passed, and lists every problem in the output list otherwise.
class CSpreadsheetCommands {
public:
    CSpreadsheetCommands(CPxcconfigDoc& doc, CPxcconfigView& view, QWidget* window);

    void OnFileImportSpreadsheet();
    void OnFileExportSpreadsheet();

private:
    QString SuggestedPath() const;

    CPxcconfigDoc& m_doc;
    CPxcconfigView& m_view;
    QWidget* m_window;
};
