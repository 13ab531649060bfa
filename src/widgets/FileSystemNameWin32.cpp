#include "FileSystemName.h"

#include <QDir>

std::string ToFileSystemName(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

QString FromFileSystemName(const std::string& name) {
    return QString::fromStdString(name);
}
