#pragma once

#include <QString>

#include <string>

// Paths and file names between Qt and the core, which takes them as the file system's bytes:
// the locale's on POSIX, UTF-8 on Windows (where Qt's own 8-bit names are in the ANSI code page,
// which cannot name "東京"). Separators stay as Qt gives them ('/'): a setup's name holding one
// is refused, not split.
std::string ToFileSystemName(const QString& path);
QString FromFileSystemName(const std::string& name);
