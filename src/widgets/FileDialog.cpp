/*
 * Gets a file name from a replaceable answer function, by default a Qt file dialog. AskFileName
 * turns the initial name into a starting path, then remembers the chosen file's folder for later
 * calls. That folder and the answer function are shared by all callers.
 */
#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace {

QString AskWithDialog(QWidget* parent, const FileDialogRequest& entry, const QString& initial) {
    QFileDialog dialog(parent, entry.title);
    dialog.setAccessibleName(dialog.windowTitle());
    dialog.setNameFilter(entry.filter);
    dialog.setDefaultSuffix(entry.suffix);
    dialog.setAcceptMode(entry.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(entry.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // An existing folder only sets where the dialog opens; anything else is preselected as a file.
    if (QFileInfo(initial).isDir())
        dialog.setDirectory(initial);
    else
        dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The folder of the last file chosen; touched only on the user-interface thread, as is the
// answer.
QString& LastFolder() {
    static QString folder;
    return folder;
}

FileDialogAnswer& Answer() {
    static FileDialogAnswer answer = AskWithDialog;
    return answer;
}

} // namespace

QString FileDialogStart(const QString& initial) {
    if (!initial.isEmpty() && QFileInfo(initial).isAbsolute())
        return initial;
    QString folder = LastFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With /a as the last folder, "b.txt" starts at /a/b.txt and an empty name at /a itself.
    return initial.isEmpty() ? folder : QDir(folder).filePath(initial);
}

QString AskFileName(QWidget* parent, const FileDialogRequest& entry, const QString& initial) {
    const QString chosen = Answer()(parent, entry, FileDialogStart(initial));
    // Cancelling gives an empty name, which must not replace the remembered folder.
    if (!chosen.isEmpty())
        LastFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

FileDialogAnswer SetFileDialogAnswer(FileDialogAnswer answer) {
    LastFolder().clear();
    FileDialogAnswer previous = std::move(Answer());
    // Calling an empty std::function throws, so an empty answer brings the dialog back instead.
    Answer() = answer ? std::move(answer) : FileDialogAnswer(AskWithDialog);
    return previous;
}
