#include "FilePrompt.h"

#include <QFileDialog>

namespace {

QString AskWithDialog(QWidget* parent, bool open, const QString& initial) {
    QFileDialog dialog(parent, open ? QStringLiteral("Open") : QStringLiteral("Save As"));
    dialog.setAccessibleName(dialog.windowTitle());
    dialog.setNameFilter(QStringLiteral("Paxmere Files (*.pxc)"));
    dialog.setDefaultSuffix(QStringLiteral("pxc"));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!initial.isEmpty())
        dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

FilePrompt& Prompt() {
    static FilePrompt prompt = AskWithDialog;
    return prompt;
}

} // namespace

QString PromptFileName(QWidget* parent, bool open, const QString& initial) {
    return Prompt()(parent, open, initial);
}

FilePrompt SetFilePrompt(FilePrompt prompt) {
    FilePrompt previous = std::move(Prompt());
    Prompt() = prompt ? std::move(prompt) : FilePrompt(AskWithDialog);
    return previous;
}
