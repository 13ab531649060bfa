#pragma once

#include <QStringList>

#include <functional>

// The recent-file list, most recent first, kept under the settings key as File1..File4 of
// "Recent File List".
class CRecentFileList {
public:
    static constexpr int kSize = 4;

    CRecentFileList();

    const QStringList& Paths() const { return m_paths; }
    // Puts the path first (once) and saves the list.
    void Add(const QString& path);
    void Remove(int index);
    void Load();
    // Called after each change of the list.
    void SetChangedHook(std::function<void()> hook) { m_changed = std::move(hook); }

private:
    void Save() const;

    QStringList m_paths;
    std::function<void()> m_changed;
};
