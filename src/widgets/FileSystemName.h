#pragma once

#include <QString>

#include <string>

// Paths between Qt and the core, which takes them as the file system's bytes: the locale's on
// POSIX, UTF-8 with the system's '\' between folders on Windows (where Qt's own 8-bit names are
// in the ANSI code page, which cannot name "東京").
std::string ToFileSystemName(const QString& path);
QString FromFileSystemName(const std::string& name);
