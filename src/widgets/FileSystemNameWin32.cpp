/*
 * QString converts to and from std::string as UTF-8, whatever the locale.
 */
#include "FileSystemName.h"

std::string ToFileSystemName(const QString& path) {
    return path.toStdString();
}

QString FromFileSystemName(const std::string& name) {
    return QString::fromStdString(name);
}
