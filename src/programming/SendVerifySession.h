#pragma once

#include "ControllerConfiguration.h"
#include "ControllerExchange.h"
#include "PxcconfigView.h"
#include "SendVerifySteps.h"
#include "SetupBackups.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

class CPxcconfigDoc;
class CStepProgressDialog;
class QWidget;

// Send and Verify, step by step on the user-interface thread: the controller's configuration
// is read and kept as a backup, the configuration to send is checked and sent, then read back
// and compared field by field. The steps that talk to the controller wait for its answer
// through the exchange; what the answer means is DecideStep's. A time-out, a refusal or an
// unplugging ends the run with one box naming the step, and nothing further is sent. Cancel
// stops before the next step; it is not possible from the send on, so a cancelled run has sent
// nothing.
class CSendVerifySession : public QObject {
    Q_OBJECT
public:
    using Step = SendStep;

    // Gives the configuration to send, once the controller's own has been backed up.
    using Prepare = std::function<OutgoingConfiguration()>;

    // title names the command in its boxes ("Send and Verify", "Restore Backup"); backups go
    // under dataFolder, named after the setup and the controller, as identified on connect.
    CSendVerifySession(std::string title, CControllerExchange& exchange, CPxcconfigDoc& setup,
                       std::string dataFolder, ControllerIdentity identity, Prepare prepare,
                       QWidget* window);
    ~CSendVerifySession() override;

    void Start();
    CStepProgressDialog* Progress() const { return m_progress; }

signals:
    // After the last box; the session may be deleted then.
    void finished();

private:
    using Outcome = CControllerExchange::Outcome;

    void Run(Step step);
    void OnReadBefore(Outcome outcome, const std::vector<std::uint8_t>& message);
    void SaveBackup();
    void OnSent(Outcome outcome, const std::vector<std::uint8_t>& message);
    void OnReadBack(Outcome outcome, const std::vector<std::uint8_t>& message);
    // What the installation report is to say of this run, once something was sent.
    void Record(bool verified, const std::string& result);
    void Fail(Step step, const std::string& reason);
    void Cancelled(Step next);
    void End(const std::string& text, bool success);
    void RecordResult();

    std::string m_title;
    CControllerExchange& m_exchange;
    CPxcconfigDoc& m_setup;
    std::string m_dataFolder;
    ControllerIdentity m_identity;
    Prepare m_prepare;
    QPointer<QWidget> m_window;
    QPointer<CStepProgressDialog> m_progress;
    std::optional<ControllerConfiguration> m_held;
    OutgoingConfiguration m_outgoing;
    std::string m_backupPath; // empty until the backup is written (or when none was due)
    BackupRecord m_record;    // the backup's, its result once the run has ended
};

// Why a request got no answer, as the boxes say it.
std::string NoAnswerReason(CControllerExchange::Outcome outcome);

// "<title> stopped at step N of M, <step>:\n<reason>\nNothing further was sent ...".
std::string StoppedText(const std::string& title, int stepIndex, int stepCount, const char* step,
                        const std::string& reason);
