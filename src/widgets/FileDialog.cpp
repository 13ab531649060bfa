#include "FileDialog.h"

#include <QFileDialog>

#include <utility>

namespace {

QString AskWithDialog(QWidget* parent, const FileDialogSpec& spec, const QString& initial) {
    QFileDialog dialog(parent, spec.title);
    dialog.setAccessibleName(dialog.windowTitle());
    dialog.setNameFilter(spec.filter);
    dialog.setDefaultSuffix(spec.suffix);
    dialog.setAcceptMode(spec.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(spec.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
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

QString AskFileName(QWidget* parent, const FileDialogSpec& spec, const QString& initial) {
    return Answer()(parent, spec, initial);
}

FileDialogAnswer SetFileDialogAnswer(FileDialogAnswer answer) {
    FileDialogAnswer previous = std::move(Answer());
    Answer() = answer ? std::move(answer) : FileDialogAnswer(AskWithDialog);
    return previous;
}
