#pragma once

#include "ControllerConfiguration.h"
#include "ControllerExchange.h"
#include "ControllerIdentity.h"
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
class CSendVerifySession;
class CStepProgressDialog;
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

    void OnControllerSendverify();
    void OnControllerCompare();
    void OnControllerRestore();

    bool IsBusy() const;
    // What runs, for a look from outside (tests): the session, its or a read's progress,
    // and the dialog of Compare or Restore.
    CSendVerifySession* Session() const { return m_session.get(); }
    CStepProgressDialog* Progress() const;
    QDialog* OpenDialog() const { return m_dialog; }

    // <AppLocalDataLocation>, under which the backups folder lies.
    static std::string DataFolder();

private:
    using Held = std::function<void(const ControllerConfiguration* held)>;

    // Reads the controller's configuration with a progress of one step, then calls then with
    // it, or with nullptr when the controller was never programmed. Anything else ends the
    // command with a box.
    void ReadHeld(const std::string& title, Held then);
    void RunSession(const std::string& title, std::function<OutgoingConfiguration()> prepare);
    void ShowDialog(QDialog* dialog);

    CPxcconfigView& m_view;
    CPxcconfigDoc& m_setup;
    QWidget* m_window;
    CControllerExchange m_exchange;
    std::unique_ptr<CSendVerifySession> m_session;
    QPointer<CStepProgressDialog> m_reading;
    QPointer<QDialog> m_dialog;
    Identity m_identity = [] { return ControllerIdentity{}; };
};
