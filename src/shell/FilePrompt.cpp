/*
 * Describes the setup file type to AskFileName, which does the asking.
 */
#include "FilePrompt.h"

#include "FileDialog.h"
#include "ProgramNames.h"

QString PromptFileName(QWidget* parent, bool open, const QString& initial) {
    const QString extension = QString::fromLatin1(kSetupExtension);
    // mid(1) drops the leading dot: the filter shows "*.pxc" while the default extension is passed
    // as "pxc".
    const FileDialogRequest entry{open ? QStringLiteral("Open") : QStringLiteral("Save As"),
                                  QStringLiteral("Paxmere Files (*") + extension + QLatin1Char(')'),
                                  extension.mid(1), open};
    return AskFileName(parent, entry, initial);
}
