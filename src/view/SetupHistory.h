#pragma once

#include "SetupValues.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <cstddef>
#include <functional>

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

    // The setup went from `before` to `after` by the named change (it stands at `after`
    // now): one step, nothing when the two are equal. Steps with the same key (>= 0) that
    // follow each other make one.
    void Push(const SetupValues& before, const SetupValues& after, const QString& name,
              int mergeKey = -1);
    // The setup has changed by the named change since the last step: that change is a step.
    void Record(const QString& name, int mergeKey = -1);
    // The setup as it stands now is where the history starts (a file opened, a setup begun).
    void Reset();
    // The setup was saved as it stands now.
    void MarkSaved();
    // The setup no longer matches its file at any step (it was given another name).
    void ForgetSaved();

    QUndoStack& Stack() { return m_stack; }
    // The setup values the steps hold.
    std::size_t HeldBytes() const;
    // True while a step puts values back: the form's writes then are not the user's.
    bool IsApplying() const { return m_applying; }

private:
    friend class CSetupChange;
    void Apply(const SetupValues& values);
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
