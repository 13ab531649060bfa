#pragma once

#include <QString>

#include <functional>

class QWidget;

// The file dialogs of Open and Save As: "Paxmere Files (*.pxc)", default extension ".pxc".
// An empty result means the user cancelled.
using FilePrompt = std::function<QString(QWidget* parent, bool open, const QString& initial)>;

QString PromptFileName(QWidget* parent, bool open, const QString& initial);
// Installs another prompt (tests answer the dialog); an empty one restores the file dialog.
FilePrompt SetFilePrompt(FilePrompt prompt);
