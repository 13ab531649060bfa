#include "SetupHistory.h"

#include "LogFile.h"
#include "pxcconfigDoc.h"

#include <QScopedValueRollback>
#include <QUndoCommand>

// One step: the values on both sides of a change. The change has already happened when it is
// pushed, so its first redo does nothing.
class CSetupChange : public QUndoCommand {
public:
    CSetupChange(CSetupHistory& history, SetupValues before, SetupValues after, const QString& name,
                 int mergeKey)
        : QUndoCommand(name), m_history(history), m_before(std::move(before)),
          m_after(std::move(after)), m_mergeKey(mergeKey) {}

    int id() const override { return m_mergeKey; }

    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const CSetupChange*>(other);
        m_after = next->m_after;
        // Typed and typed back: no step is left.
        setObsolete(m_after == m_before);
        return true;
    }

    void undo() override {
        g_logFile.WriteText("Undo: " + text().toStdString());
        m_history.Apply(m_before);
    }

    void redo() override {
        if (m_pushed) {
            g_logFile.WriteText("Redo: " + text().toStdString());
            m_history.Apply(m_after);
        }
        m_pushed = true;
    }

private:
    CSetupHistory& m_history;
    SetupValues m_before;
    SetupValues m_after;
    int m_mergeKey;
    bool m_pushed = false;
};

CSetupHistory::CSetupHistory(CPxcconfigDoc& setup, std::function<SetupValues()> current,
                             QObject* parent)
    : QObject(parent), m_setup(setup), m_current(std::move(current)) {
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
                         int mergeKey) {
    m_recorded = after;
    if (before == after)
        return;
    m_stack.push(new CSetupChange(*this, before, after, name, mergeKey));
}

void CSetupHistory::Record(const QString& name, int mergeKey) {
    if (m_applying)
        return;
    const SetupValues before = m_recorded;
    Push(before, m_current(), name, mergeKey);
}

void CSetupHistory::Reset() {
    m_stack.clear();
    m_recorded = m_current();
}

void CSetupHistory::MarkSaved() {
    Record(QStringLiteral("Typing"));
    m_stack.setClean();
}

void CSetupHistory::ForgetSaved() {
    m_stack.resetClean();
}

void CSetupHistory::Apply(const SetupValues& values) {
    const QScopedValueRollback<bool> guard(m_applying, true);
    PutValues(m_setup, values);
    m_recorded = values;
    m_setup.UpdateAllViews();
}
