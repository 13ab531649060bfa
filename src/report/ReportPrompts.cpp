/*
 * Asks the user for a PDF path or for a printer, each through a modal dialog. The print question
 * goes through a replaceable function kept in a static variable.
 */
#include "ReportPrompts.h"

#include "FileDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

bool AskPrint(QWidget* parent, QPrinter& printer) {
    // The dialog works on the caller's printer, so the choices made end up there.
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setAccessibleName(dialog.windowTitle());
    return dialog.exec() == QDialog::Accepted;
}

PrintPrompt& Print() {
    static PrintPrompt prompt = AskPrint;
    return prompt;
}

} // namespace

QString PromptPdfPath(QWidget* parent, const QString& suggested) {
    return AskFileName(parent,
                       {QStringLiteral("Export Report"), QStringLiteral("PDF Files (*.pdf)"),
                        QStringLiteral("pdf"), false},
                       suggested);
}

bool PromptPrint(QWidget* parent, QPrinter& printer) {
    return Print()(parent, printer);
}

// An empty prompt brings the dialog back; the returned one lets a caller restore it.
PrintPrompt SetPrintPrompt(PrintPrompt prompt) {
    PrintPrompt previous = std::move(Print());
    Print() = prompt ? std::move(prompt) : PrintPrompt(AskPrint);
    return previous;
}
