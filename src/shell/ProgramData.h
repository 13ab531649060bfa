#pragma once

#include <QString>
#include <QUrl>

// The files the program ships: help pages and the splash picture. An installed program keeps
// them in <prefix>/share/pxcconfig beside its bin/ folder, where a package can update them;
// the copy built into the program stands in when that folder has none (a build tree, or a
// program copied elsewhere on its own), so they are never missing.

// <programFolder>/../share/pxcconfig when that folder exists, else empty.
QString ProgramDataFolderFor(const QString& programFolder);
// The installed file for a path relative to the data folder ("help/index.html"), or the
// built-in copy (":/res/help/index.html") when it is not installed.
QString ProgramDataFileFor(const QString& programFolder, const QString& relative);

// The same for the running program.
QString ProgramDataFolder();
QString ProgramDataFile(const QString& relative);
// ProgramDataFile as a URL: file: for an installed file, qrc: for the built-in copy.
QUrl ProgramDataUrl(const QString& relative);
