#pragma once

#include "SetupValues.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

class CPxcconfigDoc;

// Undo and Redo for the setup: each change made in the window is one step holding the
// setup's values before and after it; undoing puts those values into the setup and refreshes
// the form from it. Typing into one field is one step until the field is
// left. Undoing back to the last save (or open) leaves the setup unmodified again. The steps
// kept take at most kHistoryBytes (or the bound given) of setup values; the oldest go first, and
// the last step is kept whatever it takes.
class CSetupHistory : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kHistoryBytes = std::size_t{64} << 20;

    // `current` gives the values as they stand: the setup's, with what the window holds
    // that reaches the setup only later.
    CSetupHistory(CPxcconfigDoc& setup, std::function<SetupValues()> current,
                  QObject* parent = nullptr, std::size_t bound = kHistoryBytes);
    ~CSetupHistory() override;

    // The setup has changed by the named change since the last step: that change is a step,
    // none when nothing changed. Steps with the same key (>= 0) that follow each other make
    // one. The setup's name is not part of a step (saving under another name is no change)...
    void Record(const QString& name, int mergeKey = -1);
    // ...except for a change that gave it its name, after `previousPath`: undoing that step
    // gives the setup its previous name back, and the title with it.
    void RecordRenamed(const QString& name, const std::string& previousPath);
    // The setup as it stands now is where the history starts (a file opened, a setup begun).
    void Reset();
    // The setup was saved as it stands now.
    void MarkSaved();

    QUndoStack& Stack() { return m_stack; }
    // The setup values the steps hold.
    std::size_t HeldBytes() const;
    // True while a step puts values back: the form's writes then are not the user's.
    bool IsApplying() const { return m_applying; }

private:
    friend class CSetupChange;
    // The setup went from `before` to `after` (it stands at `after` now), its name from
    // `paths.first` to `paths.second`.
    void Push(const SetupValues& before, const SetupValues& after, const QString& name,
              int mergeKey, std::pair<std::string, std::string> paths);
    // Puts the values back, and the path when it is given.
    void Apply(const SetupValues& values, const std::string* path);
    // Drops the oldest steps beyond the bound.
    void Trim();

    CPxcconfigDoc& m_setup;
    std::function<SetupValues()> m_current;
    QUndoStack m_stack;
    // The setup as the last step left it.
    SetupValues m_recorded;
    bool m_applying = false;
    std::size_t m_bound;
};
