/*
 * QFile's own name coding serves both directions, matching how Qt opens files.
 */
#include "FileSystemName.h"

#include <QFile>

std::string ToFileSystemName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString FromFileSystemName(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}
