#pragma once

#include <QString>

class QWidget;

// The file dialogs of Open and Save As: "Paxmere Files (*.pxc)", default extension ".pxc".
// An empty result means the user cancelled. Tests answer them with SetFileDialogAnswer.
QString PromptFileName(QWidget* parent, bool open, const QString& initial);
