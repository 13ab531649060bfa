#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The two dialogs of the report's commands. Tests install their own answers; an empty
// function restores the desktop's dialog.

// Where Export Report writes: "PDF Files (*.pdf)"; empty when the user cancelled. Tests answer
// it with SetFileDialogAnswer.
QString PromptPdfPath(QWidget* parent, const QString& suggested);

// The print dialog on the prepared printer; true when the user chose to print.
using PrintPrompt = std::function<bool(QWidget* parent, QPrinter& printer)>;
bool PromptPrint(QWidget* parent, QPrinter& printer);
PrintPrompt SetPrintPrompt(PrintPrompt prompt);
