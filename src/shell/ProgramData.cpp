/*
 * Locates shipped files, preferring an installed data folder found relative to the program's
 * folder and falling back to the Qt resources. The disk is checked at each call and nothing is
 * remembered.
 */
#include "ProgramData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kBuiltInPrefix = QStringLiteral(":/res/");

} // namespace

QString ProgramDataFolderFor(const QString& programFolder) {
    const QFileInfo folder(QDir(programFolder), QStringLiteral("../share/pxcconfig"));
    return folder.isDir() ? QDir::cleanPath(folder.absoluteFilePath()) : QString();
}

QString ProgramDataFileFor(const QString& programFolder, const QString& relative) {
    const QString folder = ProgramDataFolderFor(programFolder);
    // The choice is made per file: a folder that lacks one page still yields the built-in copy of
    // that page.
    if (!folder.isEmpty()) {
        const QFileInfo installed(QDir(folder), relative);
        if (installed.isFile())
            return installed.absoluteFilePath();
    }
    return kBuiltInPrefix + relative;
}

QString ProgramDataFolder() {
    return ProgramDataFolderFor(QCoreApplication::applicationDirPath());
}

QString ProgramDataFile(const QString& relative) {
    return ProgramDataFileFor(QCoreApplication::applicationDirPath(), relative);
}

QUrl ProgramDataUrl(const QString& relative) {
    const QString file = ProgramDataFile(relative);
    // ":/res/help/index.html" becomes "qrc:/res/help/index.html".
    if (file.startsWith(kBuiltInPrefix))
        return QUrl(QStringLiteral("qrc") + file);
    return QUrl::fromLocalFile(file);
}
