/*
 * Holds at most four paths, newest first, and mirrors them in the program's settings. Add and
 * Remove change the list in memory and then call Save, which rewrites all the slots and calls the
 * changed hook; Load calls no hook.
 */
#include "RecentFileList.h"

#include "ProgramSettings.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString EntryKey(int index) {
    // Keys count from 1: index 0 gives "Recent File List/File1", index 3 gives File4.
    return kSection + QStringLiteral("/File%1").arg(index + 1);
}

bool SamePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

CRecentFileList::CRecentFileList() {
    Load();
}

void CRecentFileList::Load() {
    m_paths.clear();
    QSettings settings = ProgramSettings();
    for (int i = 0; i < kSize; ++i) {
        const QString path = settings.value(EntryKey(i)).toString();
        // Empty slots close up: with only File1 and File3 stored, they become entries 0 and 1.
        if (!path.isEmpty())
            m_paths.append(path);
    }
}

void CRecentFileList::Add(const QString& path) {
    // A setup named with no folder yet (on Windows, until its first save asks where) is no
    // file to open again.
    if (path.isEmpty() || QFileInfo(path).isRelative())
        return;
    m_paths.removeIf([&](const QString& known) { return SamePath(known, path); });
    m_paths.prepend(QFileInfo(path).absoluteFilePath());
    while (m_paths.size() > kSize)
        m_paths.removeLast();
    Save();
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= m_paths.size())
        return;
    m_paths.removeAt(index);
    Save();
}

void CRecentFileList::Save() const {
    QSettings settings = ProgramSettings();
    for (int i = 0; i < kSize; ++i) {
        // Slots past the end are removed, or a dropped path would return at the next Load.
        if (i < m_paths.size())
            settings.setValue(EntryKey(i), m_paths[i]);
        else
            settings.remove(EntryKey(i));
    }
    if (m_changed)
        m_changed();
}
