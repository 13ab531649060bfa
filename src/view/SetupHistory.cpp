#include "SetupHistory.h"

#include "LogFile.h"
#include "pxcconfigDoc.h"

#include <QScopedValueRollback>
#include <QUndoCommand>

#include <memory>
#include <vector>

// One step: the values on both sides of a change. The change has already happened when it is
// pushed, so its first redo does nothing. The values are shared, so that a step can be pushed
// again without copying them.
class CSetupChange : public QUndoCommand {
public:
    using Values = std::shared_ptr<const SetupValues>;

    // `paths`: the setup's name before and after, the same when the step did not rename it.
    CSetupChange(CSetupHistory& history, Values before, Values after, const QString& name,
                 int mergeKey, std::pair<std::string, std::string> paths)
        : QUndoCommand(name), m_history(history), m_before(std::move(before)),
          m_after(std::move(after)), m_mergeKey(mergeKey), m_paths(std::move(paths)) {}

    int id() const override { return m_mergeKey; }

    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const CSetupChange*>(other);
        m_after = next->m_after;
        // Typed and typed back: no step is left.
        setObsolete(*m_after == *m_before);
        return true;
    }

    void undo() override {
        g_logFile.WriteText("Undo: " + text().toStdString());
        m_history.Apply(*m_before, Renames() ? &m_paths.first : nullptr);
    }

    void redo() override {
        if (m_pushed) {
            g_logFile.WriteText("Redo: " + text().toStdString());
            m_history.Apply(*m_after, Renames() ? &m_paths.second : nullptr);
        }
        m_pushed = true;
    }

    std::size_t HeldBytes() const {
        return ::HeldBytes(*m_before) + ::HeldBytes(*m_after) + m_paths.first.capacity() +
               m_paths.second.capacity();
    }

    // The same step, to be pushed again, merging with nothing before it unless `mergeKey`.
    CSetupChange* Copy(int mergeKey) const {
        return new CSetupChange(m_history, m_before, m_after, text(), mergeKey, m_paths);
    }
    int MergeKey() const { return m_mergeKey; }

private:
    bool Renames() const { return m_paths.first != m_paths.second; }

    CSetupHistory& m_history;
    Values m_before;
    Values m_after;
    int m_mergeKey;
    std::pair<std::string, std::string> m_paths;
    bool m_pushed = false;
};

namespace {

const CSetupChange& StepAt(const QUndoStack& stack, int index) {
    return *static_cast<const CSetupChange*>(stack.command(index));
}

} // namespace

CSetupHistory::CSetupHistory(CPxcconfigDoc& setup, std::function<SetupValues()> current,
                             QObject* parent, std::size_t bound)
    : QObject(parent), m_setup(setup), m_current(std::move(current)), m_bound(bound) {
    // Saving moves the clean step without moving the index (a change recorded by the save
    // itself), so the flag follows both.
    const auto follow = [this] { m_setup.SetModifiedFlag(!m_stack.isClean()); };
    connect(&m_stack, &QUndoStack::indexChanged, this, follow);
    connect(&m_stack, &QUndoStack::cleanChanged, this, follow);
}

CSetupHistory::~CSetupHistory() {
    // Emptied as it goes, the stack would mark a setup that may be gone already.
    disconnect(&m_stack, nullptr, this, nullptr);
}

void CSetupHistory::Push(const SetupValues& before, const SetupValues& after, const QString& name,
                         int mergeKey, std::pair<std::string, std::string> paths) {
    m_recorded = after;
    if (before == after && paths.first == paths.second)
        return;
    m_stack.push(new CSetupChange(*this, std::make_shared<const SetupValues>(before),
                                  std::make_shared<const SetupValues>(after), name, mergeKey,
                                  std::move(paths)));
    Trim();
}

std::size_t CSetupHistory::HeldBytes() const {
    std::size_t bytes = 0;
    for (int i = 0; i < m_stack.count(); ++i)
        bytes += StepAt(m_stack, i).HeldBytes();
    return bytes;
}

// Called right after a push, so every step is done (none is waiting for Redo). QUndoStack
// drops no oldest step by size (its count limit is fixed once it holds steps), so the steps
// kept are pushed again in order, the last one still merging with the typing that follows.
void CSetupHistory::Trim() {
    const int count = m_stack.count();
    std::size_t bytes = 0;
    int kept = 0;
    for (int i = count - 1; i >= 0; --i) {
        const std::size_t step = StepAt(m_stack, i).HeldBytes();
        if (kept > 0 && bytes + step > m_bound)
            break;
        bytes += step;
        ++kept;
    }
    if (kept == count)
        return;
    const int dropped = count - kept;
    std::vector<CSetupChange*> steps;
    for (int i = dropped; i < count; ++i) {
        const CSetupChange& step = StepAt(m_stack, i);
        steps.push_back(step.Copy(i == count - 1 ? step.MergeKey() : -1));
    }
    // The saved state is reachable only when it is still at a step kept.
    const int clean = m_stack.cleanIndex() - dropped;
    m_stack.clear();
    if (clean < 0)
        m_stack.resetClean();
    for (int i = 0; i < kept; ++i) {
        if (i == clean)
            m_stack.setClean();
        m_stack.push(steps[static_cast<std::size_t>(i)]);
    }
    if (clean == kept)
        m_stack.setClean();
}

void CSetupHistory::Record(const QString& name, int mergeKey) {
    if (m_applying)
        return;
    const SetupValues before = m_recorded;
    const std::string& path = m_setup.GetPathName();
    Push(before, m_current(), name, mergeKey, {path, path});
}

void CSetupHistory::RecordRenamed(const QString& name, const std::string& previousPath) {
    if (m_applying)
        return;
    const SetupValues before = m_recorded;
    Push(before, m_current(), name, -1, {previousPath, m_setup.GetPathName()});
}

void CSetupHistory::Reset() {
    m_stack.clear();
    m_recorded = m_current();
}

void CSetupHistory::MarkSaved() {
    Record(QStringLiteral("Typing"));
    m_stack.setClean();
}

void CSetupHistory::Apply(const SetupValues& values, const std::string* path) {
    const QScopedValueRollback<bool> guard(m_applying, true);
    PutValues(m_setup, values);
    if (path)
        m_setup.SetPathName(*path, false);
    m_recorded = values;
    m_setup.UpdateAllViews();
}
