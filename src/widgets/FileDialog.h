#pragma once

#include <QString>

#include <functional>

class QWidget;

// A file dialog of the program: its title, the one filter it offers ("PDF Files (*.pdf)"), the
// suffix added to a name typed without one, and whether it opens a file or names one to save.
struct FileDialogRequest {
    QString title;
    QString filter;
    QString suffix;
    bool open = false;
};

// Shows the dialog with initial selected (when given); the chosen path, empty when the user
// cancelled.
QString AskFileName(QWidget* parent, const FileDialogRequest& entry, const QString& initial);

// Installs another answer to every file dialog (tests answer them); an empty one restores the
// desktop's dialogs. Gives the previous answer.
using FileDialogAnswer =
    std::function<QString(QWidget* parent, const FileDialogRequest& entry, const QString& initial)>;
FileDialogAnswer SetFileDialogAnswer(FileDialogAnswer answer);
