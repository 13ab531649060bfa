#pragma once

#include "ControllerConfiguration.h"
#include "ControllerExchange.h"
#include "ControllerIdentity.h"
#include "ProgrammingRun.h"
#include "PxcconfigView.h"

#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CPxcconfigDoc;
class CStepProgressDialog;
class CWindowRun;
class QWidget;

// The Controller menu's commands: Send and Verify, Compare with Zone Controller and Restore
// Backup. One runs at a time; each shows its progress while it waits for the controller and
// ends with a box or a dialog of its own.
class CControllerCommands : public QObject {
    Q_OBJECT
public:
    // window gets the link's notifications (lostEvent ends a wait) and owns the dialogs.
    CControllerCommands(CPxcconfigView& view, CPxcconfigDoc& setup, QWidget* window,
                        QEvent::Type lostEvent);
    ~CControllerCommands() override;

    // Who the attached controller is, as far as the window knows it now: backups are kept and
    // offered by it.
    using Identity = std::function<ControllerIdentity()>;
    void SetIdentity(Identity identity) { m_identity = std::move(identity); }
    // A run identified a controller other than the one known (cable moved, controller swapped,
    // identification cut short or off): the port pane and the log learn it.
    using Identified = std::function<void(const ControllerIdentity& identity)>;
    void SetIdentified(Identified identified) { m_identified = std::move(identified); }

    void OnControllerSendverify();
    void OnControllerCompare();
    void OnControllerRestore();

    bool IsBusy() const;
    // What runs, for a look from outside (tests): the run and its progress, and the dialog of
    // Compare or Restore.
    CWindowRun* Run() const { return m_run.get(); }
    CStepProgressDialog* Progress() const;
    QDialog* OpenDialog() const { return m_dialog; }

    // <AppLocalDataLocation>, under which the backups folder lies.
    static std::string DataFolder();

private:
    using Then = std::function<void(const RunResult& result)>;

    // A run of the command; then takes a Compare's or a read's verdict, when it did not stop.
    RunRequest NewRequest(RunKind kind, const std::string& title,
                          std::function<OutgoingConfiguration()> prepare);
    void Start(RunRequest request, Then then = {});
    void ShowDialog(QDialog* dialog);
    // Send Configuration's question when the setup is not meant for the controller known
    // (last verified on another, other splitters); true to send.
    bool ApproveSend(const OutgoingConfiguration& outgoing);

    CPxcconfigView& m_view;
    CPxcconfigDoc& m_setup;
    QWidget* m_window;
    CControllerExchange m_exchange;
    std::unique_ptr<CWindowRun> m_run;
    QPointer<QDialog> m_dialog;
    Identity m_identity = [] { return ControllerIdentity{}; };
    Identified m_identified;
};
