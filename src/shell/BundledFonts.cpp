/*
 * Registers the .otf and .ttf files of the embedded :/fonts folder, then those in fonts beside the
 * executable, with Qt's font database; a missing folder yields no files.
 */
#include "BundledFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

void LoadBundledFonts() {
    for (const QString& place :
         {QStringLiteral(":/fonts"), QCoreApplication::applicationDirPath() + "/fonts"}) {
        const QDir folder(place);
        const QStringList files =
            folder.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files);
        for (const QString& file : files)
            QFontDatabase::addApplicationFont(folder.filePath(file));
    }
}
