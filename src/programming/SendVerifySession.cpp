/*
 * Drives one programming run as a chain of steps: read what the controller holds, back it up,
 * check the outgoing configuration, send it, read it back and compare. Run() starts a step; those
 * that talk to the controller hand the exchange a callback that judges the answer and picks the
 * next step, while the others go on directly. Verified, failed and cancelled runs all finish in
 * End(). On the way m_record collects the outcome, which End() writes beside the backup, so once a
 * backup exists m_record.result has to be set before End() is reached.
 */
#include "SendVerifySession.h"

#include "ControllerFacts.h"
#include "ControllerNames.h"
#include "HeldConfiguration.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "ProgramNames.h"
#include "RequestBodies.h"
#include "ResponseOutput.h"
#include "SendChecks.h"
#include "SetupBackups.h"
#include "StepProgressDialog.h"
#include "pxcconfigDoc.h"

#include <QTimer>

#include <ctime>

namespace {

// A box lists this many differing fields; the output list has them all.
constexpr std::size_t kLinesInBox = 20;

// SendStep's values double as the 0-based step positions that the progress dialog and the texts
// use, so the enumerators must stay in running order.
int StepIndex(SendStep step) {
    return static_cast<int>(step);
}

// Only the pointer is passed on, without the length, so the message has to stay alive while the
// view is used; here that is within a single DecideStep call.
LinkMessageView ViewOf(const std::vector<std::uint8_t>& message) {
    return LinkMessageView{message.data()};
}

} // namespace

// Answered gives an empty string, since there is nothing to explain; callers ask only after ruling
// it out.
std::string NoAnswerReason(CControllerExchange::Outcome outcome) {
    using Outcome = CControllerExchange::Outcome;
    switch (outcome) {
    case Outcome::NotDetected:
        return "The Zone Controller was not detected.";
    case Outcome::NotWritten:
        return "The request could not be written to the Zone Controller's port.";
    case Outcome::TimedOut:
        return "No answer from the Zone Controller within " + SecondsText(AnswerTime()) + " s.";
    case Outcome::Lost:
        return "The Zone Controller was disconnected.";
    case Outcome::Answered:
        break;
    }
    return {};
}

// stepIndex is 0-based and shown from 1: index 2 reads "stopped at step 3".
std::string StoppedText(const std::string& title, int stepIndex, int stepCount, const char* step,
                        const std::string& reason) {
    return title + " stopped at step " + std::to_string(stepIndex + 1) + " of " +
           std::to_string(stepCount) + ", " + step + ":\n" + reason +
           "\nNothing further was sent to the Zone Controller.";
}

// The exchange and the setup are kept by reference and must outlive the session. Nothing runs
// until Start().
CSendVerifySession::CSendVerifySession(std::string title, CControllerExchange& exchange,
                                       CPxcconfigDoc& setup, std::string dataFolder,
                                       ControllerIdentity identity, Prepare prepare,
                                       QWidget* window)
    : m_title(std::move(title)), m_exchange(exchange), m_setup(setup),
      m_dataFolder(std::move(dataFolder)), m_identity(std::move(identity)),
      m_prepare(std::move(prepare)), m_window(window) {}

// m_progress is a QPointer, so it is null once the dialog is gone, whether through End() or with
// its parent window, and the delete then does nothing.
CSendVerifySession::~CSendVerifySession() {
    delete m_progress;
}

// open() returns at once, so the first step starts with the dialog up and the event loop stays
// free to deliver answers and the Cancel button.
void CSendVerifySession::Start() {
    m_progress = new CStepProgressDialog(QString::fromLatin1(m_title), kSendStepCount, m_window);
    m_progress->open();
    Run(Step::ReadBefore);
}

void CSendVerifySession::Run(Step step) {
    // Cancel only sets a flag in the dialog; it takes effect here, before a step starts, so a
    // press while an answer is awaited is acted on once that answer leads to the next step.
    if (m_progress->IsCancelRequested()) {
        Cancelled(step);
        return;
    }
    m_progress->SetStep(StepIndex(step), QString::fromLatin1(SendStepName(step)));
    switch (step) {
    case Step::ReadBefore:
        m_exchange.Request(ConfigQueryBody(), [this](Outcome outcome, const auto& message) {
            OnReadBefore(outcome, message);
        });
        break;
    case Step::Backup:
        SaveBackup();
        break;
    case Step::Check: {
        // The form's own checks reset what they refuse, with their boxes; a backup is checked
        // here only, so nothing that any send would refuse goes out.
        m_outgoing = m_prepare();
        // An empty list means the configuration may go out. Otherwise the result is set before
        // Fail(), which writes it to the backup's record.
        const std::vector<std::string> failures = SendCheckFailures(m_outgoing.settings);
        if (!failures.empty()) {
            m_record.result = BackupResult::NotSent;
            Fail(Step::Check, SendCheckText("The configuration", failures));
            break;
        }
        Run(Step::Send);
        break;
    }
    case Step::Send:
        // Once the command is out, the run waits for the verdict and the read-back whatever the
        // user presses: stopping then would only leave the result unchecked.
        m_progress->SetCancelAllowed(false);
        LearnedFromController().NoteSending(m_outgoing.settings);
        m_exchange.Request(
            BuildConfigCommand(m_outgoing.settings, m_outgoing.activeZones),
            [this](Outcome outcome, const auto& message) { OnSent(outcome, message); });
        break;
    case Step::ReadBack:
        m_exchange.Request(ConfigQueryBody(), [this](Outcome outcome, const auto& message) {
            OnReadBack(outcome, message);
        });
        break;
    }
}

void CSendVerifySession::OnReadBefore(Outcome outcome, const std::vector<std::uint8_t>& message) {
    if (outcome != Outcome::Answered) {
        Fail(Step::ReadBefore, NoAnswerReason(outcome));
        return;
    }
    StepDecision decision = DecideStep(Step::ReadBefore, ViewOf(message));
    if (decision.action == StepAction::Stop) {
        Fail(Step::ReadBefore, decision.words);
        return;
    }
    if (!decision.words.empty())
        AppendLine(decision.words);
    // Kept in a member because SaveBackup() needs it after this decision is gone. Without a backup
    // to make, m_backupPath stays empty and no record is written at the end.
    m_held = std::move(decision.held);
    Run(decision.action == StepAction::BackUp ? Step::Backup : Step::Check);
}

void CSendVerifySession::SaveBackup() {
    const CSetupBackups backups(m_dataFolder, m_setup.GetTitle());
    // One time serves both the backup file and its record, so the two agree.
    const std::time_t now = std::time(nullptr);
    std::string reason;
    const std::string path =
        backups.Write(BackupFileBytes(m_setup, *m_held), now, m_identity.Fingerprint(), reason);
    if (path.empty()) {
        Fail(Step::Backup, "The backup could not be written in " +
                               backups.ControllerFolder(m_identity.Fingerprint()) + ": " + reason +
                               ".");
        return;
    }
    m_record = NewBackupRecord(m_identity, m_setup.GetTitle(), kProgramName, now);
    m_record.controllerName = SavedControllerName(m_dataFolder, m_identity);
    // A backup without its record also stops the run. m_backupPath is still empty then, so End()
    // does not try to write the record again.
    if (!WriteBackupRecord(path, m_record, reason)) {
        Fail(Step::Backup,
             "The backup's record could not be written beside " + path + ": " + reason + ".");
        return;
    }
    AppendSystemLine("Backup of the Zone Controller's configuration written: " + path);
    // From here on RecordResult() has a record to update, so each later ending has to leave its
    // result in m_record.
    m_backupPath = path;
    Run(Step::Check);
}

void CSendVerifySession::OnSent(Outcome outcome, const std::vector<std::uint8_t>& message) {
    if (outcome != Outcome::Answered) {
        // Only a command that went out leaves the controller's state in doubt.
        const bool sent = outcome == Outcome::TimedOut || outcome == Outcome::Lost;
        if (!sent) {
            m_record.result = BackupResult::NotSent;
            Fail(Step::Send, NoAnswerReason(outcome));
            return;
        }
        m_record.result = BackupResult::NotKnown;
        Record(false, SendUnknownResult(NoAnswerReason(outcome)));
        Fail(Step::Send, NoAnswerReason(outcome) + "\n" + kSendUnknownWords);
        return;
    }
    const StepDecision decision = DecideStep(Step::Send, ViewOf(message));
    if (decision.action == StepAction::Stop) {
        m_record.result = BackupResult::Refused;
        // The report keeps the refusal, not an older verdict on another configuration.
        Record(false, decision.words);
        Fail(Step::Send, decision.words);
        return;
    }
    Run(Step::ReadBack);
}

void CSendVerifySession::OnReadBack(Outcome outcome, const std::vector<std::uint8_t>& message) {
    // The controller took the configuration; the installation report tells how the check went.
    const auto notReadBack = [&](const std::string& reason) {
        // Shared by both ways the read-back can fail. The send itself was accepted, so the result
        // differs from Refused, yet the report still gets "not verified".
        m_record.result = BackupResult::NotReadBack;
        Record(false, NotReadBackResult(reason));
        Fail(Step::ReadBack, reason + "\n" + kAcceptedNotReadBackWords);
    };
    if (outcome != Outcome::Answered) {
        notReadBack(NoAnswerReason(outcome));
        return;
    }
    const StepDecision decision = DecideStep(Step::ReadBack, ViewOf(message));
    if (decision.action == StepAction::Stop) {
        notReadBack(decision.words);
        return;
    }
    const ControllerConfiguration& held = *decision.held;
    // The comparison takes the active zones as well as the settings, both from the m_outgoing that
    // was sent, so m_outgoing must not change after the send.
    const HeldComparison comparison =
        CompareWithHeld(m_outgoing.settings, m_outgoing.activeZones, held);
    if (comparison.Matches()) {
        m_record.result = BackupResult::Verified;
        Record(true, kVerifiedWords);
        End(kVerifiedWords, true);
        return;
    }
    std::vector<std::string> lines;
    for (const ConfigDifference& difference : comparison.differences)
        lines.push_back(DifferenceLine(difference, "sent", "held"));
    // Fields that could not be read follow the differing ones and count towards the same limit in
    // the box.
    lines.insert(lines.end(), comparison.unreadable.begin(), comparison.unreadable.end());
    m_record.result = BackupResult::Different;
    Record(false, kNotHeldWords);
    std::string text = "The Zone Controller does not hold the configuration sent:";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The output list gets each line, the box the first 20: with 23 lines the box ends in "...
        // and 3 more".
        AppendLine(m_title + ": " + lines[i]);
        if (i < kLinesInBox)
            text += "\n" + lines[i];
    }
    if (lines.size() > kLinesInBox)
        text += "\n... and " + std::to_string(lines.size() - kLinesInBox) +
                " more, listed in the output list.";
    End(text, false);
}

void CSendVerifySession::Record(bool verified, const std::string& result) {
    // The backup path is empty when the controller held nothing to back up.
    LearnedFromController().RecordSend(m_title, verified, result, std::time(nullptr), m_backupPath);
}

void CSendVerifySession::Fail(Step step, const std::string& reason) {
    End(StoppedText(m_title, StepIndex(step), kSendStepCount, SendStepName(step), reason), false);
}

// Cancel is off from the send on, so a cancelled run has sent nothing.
void CSendVerifySession::Cancelled(Step next) {
    // Reaches the disk only if the backup was already written. The ending counts as a success
    // merely to get the information icon, since a cancel is no failure.
    m_record.result = BackupResult::NotSent;
    End(m_title + " was cancelled before step " + std::to_string(StepIndex(next) + 1) + " of " +
            std::to_string(kSendStepCount) + ", " + SendStepName(next) +
            ".\nNothing was sent to the Zone Controller.",
        true);
}

// The record is written before the box opens, so it does not wait for the user to close it.
// finished() comes last because its receiver may delete the session: nothing may touch a member
// after it, and callers return straight after End() or Fail().
void CSendVerifySession::End(const std::string& text, bool success) {
    RecordResult();
    m_progress->hide();
    m_progress->deleteLater();
    g_logFile.WriteText(text);
    ShowMessageBox(text, success ? BoxIcon::Information : BoxIcon::Stop);
    emit finished();
}

// The backup's record says how the programming after it ended.
void CSendVerifySession::RecordResult() {
    if (m_backupPath.empty())
        return;
    std::string reason;
    // A failure here goes to the output list only; the box still tells how the run itself ended.
    if (!WriteBackupRecord(m_backupPath, m_record, reason))
        AppendSystemLine("The record of the backup " + m_backupPath +
                         " could not be updated: " + reason + ".");
}
