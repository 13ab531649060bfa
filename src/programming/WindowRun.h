#pragma once

#include "ProgrammingRun.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class CStepProgressDialog;
class QWidget;

// A programming run in the window: its steps in a progress dialog (Cancel stops before the
// next step, and is off from the send on), its lines in the output list, its question in a box
// (default No) and its verdict in the output list, the log and one box. The run is driven from
// the event loop: each answer of the controller comes through the exchange once the dispatch
// of the message has returned, so no box or dialog is opened while a message is delivered.
class CWindowRun : public QObject, public IRunReporter {
    Q_OBJECT
public:
    using OnIdentified = std::function<void(const ControllerIdentity& identity)>;
    // The verdict of a run that ended without stopping, for a command that shows it itself
    // (Compare's dialog, Restore's list); without it the verdict is said in a box.
    using Then = std::function<void(const RunResult& result)>;

    CWindowRun(RunRequest request, IControllerChannel& channel, QWidget* window,
               OnIdentified identified, Then then = {});
    ~CWindowRun() override;

    void Start();
    CStepProgressDialog* Progress() const { return m_progress; }
    const CProgrammingRun& Run() const { return *m_run; }

signals:
    // After the last box; the run may be deleted then.
    void finished();

private:
    void Step(int index, int count, const char* name) override;
    bool StopRequested() override;
    void AllowCancel(bool allowed) override;
    void Line(const std::string& latin1) override;
    void SystemLine(const std::string& text) override;
    void Identified(const ControllerIdentity& identity, bool differs) override;
    void Question(const std::string& text, Answer answer) override;
    void Verdict(const RunResult& result) override;
    void Say(const RunResult& result);

    std::unique_ptr<CProgrammingRun> m_run;
    QPointer<QWidget> m_window;
    QPointer<CStepProgressDialog> m_progress;
    OnIdentified m_identified;
    Then m_then;
};
