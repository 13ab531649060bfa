/*
 * File name requests go through one replaceable function, initially the Qt dialog; AskFileName
 * calls whichever is installed at that moment.
 */
#include "FileDialog.h"

#include <QFileDialog>

#include <utility>

namespace {

QString AskWithDialog(QWidget* parent, const FileDialogRequest& entry, const QString& initial) {
    QFileDialog dialog(parent, entry.title);
    dialog.setAccessibleName(dialog.windowTitle());
    dialog.setNameFilter(entry.filter);
    dialog.setDefaultSuffix(entry.suffix);
    dialog.setAcceptMode(entry.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // ExistingFile accepts only a file that is there, while AnyFile also takes a new name.
    dialog.setFileMode(entry.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!initial.isEmpty())
        dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Touched only on the user-interface thread.
FileDialogAnswer& Answer() {
    static FileDialogAnswer answer = AskWithDialog;
    return answer;
}

} // namespace

QString AskFileName(QWidget* parent, const FileDialogRequest& entry, const QString& initial) {
    return Answer()(parent, entry, initial);
}

FileDialogAnswer SetFileDialogAnswer(FileDialogAnswer answer) {
    // Moving leaves the stored function unspecified, so the next line must refill it before anyone
    // asks again.
    FileDialogAnswer previous = std::move(Answer());
    // Calling an empty std::function throws, so the Qt dialog is stored instead.
    Answer() = answer ? std::move(answer) : FileDialogAnswer(AskWithDialog);
    return previous;
}
