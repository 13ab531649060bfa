#include "ReportPrompts.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

QString AskPdfPath(QWidget* parent, const QString& suggested) {
    QFileDialog dialog(parent, QStringLiteral("Export Report"));
    dialog.setAccessibleName(dialog.windowTitle());
    dialog.setNameFilter(QStringLiteral("PDF Files (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool AskPrint(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setAccessibleName(dialog.windowTitle());
    return dialog.exec() == QDialog::Accepted;
}

PdfPathPrompt& PdfPrompt() {
    static PdfPathPrompt prompt = AskPdfPath;
    return prompt;
}

PrintPrompt& Print() {
    static PrintPrompt prompt = AskPrint;
    return prompt;
}

} // namespace

QString PromptPdfPath(QWidget* parent, const QString& suggested) {
    return PdfPrompt()(parent, suggested);
}

PdfPathPrompt SetPdfPathPrompt(PdfPathPrompt prompt) {
    PdfPathPrompt previous = std::move(PdfPrompt());
    PdfPrompt() = prompt ? std::move(prompt) : PdfPathPrompt(AskPdfPath);
    return previous;
}

bool PromptPrint(QWidget* parent, QPrinter& printer) {
    return Print()(parent, printer);
}

PrintPrompt SetPrintPrompt(PrintPrompt prompt) {
    PrintPrompt previous = std::move(Print());
    Print() = prompt ? std::move(prompt) : PrintPrompt(AskPrint);
    return previous;
}
