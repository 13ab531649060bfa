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

// Shows the dialog with initial selected; the chosen path, empty when the user cancelled. An
// initial name without a folder, or none, starts in the folder of the last file chosen in one
// of the program's file dialogs during this run, else in the user's Documents: never in the
// current folder, which on Windows is often the program's own.
QString AskFileName(QWidget* parent, const FileDialogRequest& entry, const QString& initial);

// Where a dialog given initial starts (as above).
QString FileDialogStart(const QString& initial);

// A setup the New wizard names while no file is open: elsewhere it is named in the current
// folder, where Save writes it. On Windows it gets no folder and its first Save asks where,
// starting in Documents: the current folder there is where the program was started from, often
// its own folder, which the user cannot write to.
#ifdef _WIN32
inline constexpr bool kFirstSaveAsksWhere = true;
#else
inline constexpr bool kFirstSaveAsksWhere = false;
#endif

// Installs another answer to every file dialog (tests answer them); an empty one restores the
// desktop's dialogs. The folder last chosen is forgotten, so that the dialogs start in
// Documents again. Gives the previous answer.
using FileDialogAnswer =
    std::function<QString(QWidget* parent, const FileDialogRequest& entry, const QString& initial)>;
FileDialogAnswer SetFileDialogAnswer(FileDialogAnswer answer);
