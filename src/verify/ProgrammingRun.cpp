/*
 * Drives one exchange with the controller as a list of steps, fixed when the run is built, and an
 * index into it. Run starts the step at the index; a step that needs the controller sends its
 * request through Ask and returns, and the reply's handler (OnRead, OnSent, OnReadBack) decides
 * whether to go on with Next, end with Stop, or compare. The handlers share m_result, filled in as
 * the run goes, so later steps rely on what earlier ones left there: the outgoing configuration,
 * the identity, what was held. Every ending passes through Finish, which completes the backup's
 * record and gives the verdict.
 */
#include "ProgrammingRun.h"

#include "ControllerFacts.h"
#include "ControllerFit.h"
#include "ControllerNames.h"
#include "Dispatcher.h"
#include "PlatformFiles.h"
#include "PortState.h"
#include "ProtocolCodes.h"
#include "RequestBodies.h"
#include "RequestTimeouts.h"
#include "SendChecks.h"
#include "SetupBackups.h"

#include <ctime>

namespace {

// The three System Info questions whose answers say who the controller is.
constexpr std::uint8_t kIdentityQueries[] = {QRY_CODE_VERS, QRY_DEV_STATES, QRY_DEV_SNUM};

// Only the pointer is passed on, not the vector's size, so the length byte at the front of the
// answer is the only length that goes with it. Keep the vector alive while the view is in use.
LinkMessageView ViewOf(const std::vector<std::uint8_t>& message) {
    return LinkMessageView{message.data()};
}

// The steps of a run, in the one order every run takes: nothing is asked of the controller
// for a configuration that fails the checks, nothing is sent to a controller not identified
// (whether the setup is meant for it is asked then), and nothing is sent before what the
// controller holds is backed up.
std::vector<SendStep> StepsOf(const RunRequest& request) {
    // Compare and Read have one step and never reach Check or Identify, so no identity is set for
    // them and their configuration, if one is needed, is prepared in OnRead.
    switch (request.kind) {
    case RunKind::Compare:
    case RunKind::Read:
        return {SendStep::ReadBefore};
    case RunKind::Restore:
        return {SendStep::Check,  SendStep::Identify, SendStep::ReadBefore,
                SendStep::Backup, SendStep::Send,     SendStep::ReadBack};
    case RunKind::Program:
        break;
    }
    std::vector<SendStep> steps = {SendStep::Check, SendStep::Identify};
    // ReadBefore and Backup go in as a pair, with Backup directly after; OnRead counts on this
    // when it skips the backup. A Program run with both options has six steps; with neither it has
    // three: Check, Identify, Send.
    if (request.backUp)
        steps.insert(steps.end(), {SendStep::ReadBefore, SendStep::Backup});
    steps.push_back(SendStep::Send);
    if (request.readBack)
        steps.push_back(SendStep::ReadBack);
    return steps;
}

} // namespace

// The body is looked at only for TimedOut, where it tells which request went unanswered. Answered
// falls out of the switch and gives an empty string, as there is no failure to explain.
std::string NoAnswerReason(AskOutcome outcome, const std::vector<std::uint8_t>& body,
                           std::chrono::milliseconds waited, const std::string& port) {
    switch (outcome) {
    case AskOutcome::NotDetected:
        return "The Zone Controller was not detected.";
    case AskOutcome::NotWritten:
        return "The request could not be written to the Zone Controller's port.";
    case AskOutcome::TimedOut: {
        const std::string over = port.empty() ? "" : NoAnswerOverNetworkText(port);
        // A body whose kind is not recognised still gets a sentence, the general one below,
        // without the time waited. The text about the network is added to either, and only when a
        // port was given.
        if (const auto kind = RequestKindOf(body.data(), static_cast<int>(body.size())))
            return NoAnswerText(*kind, waited) + over;
        return "No answer from the Zone Controller." + over;
    }
    case AskOutcome::Lost:
        return port.empty() ? "The Zone Controller was disconnected." : PortLostText(port) + ".";
    case AskOutcome::Stopped:
        return "The run was interrupted.";
    case AskOutcome::Answered:
        break;
    }
    return {};
}

// stepIndex is 0-based and is shown 1-based: index 4 of 6 reads "step 5 of 6".
std::string StoppedText(const std::string& title, int stepIndex, int stepCount, const char* step,
                        const std::string& reason) {
    return title + " stopped at step " + std::to_string(stepIndex + 1) + " of " +
           std::to_string(stepCount) + ", " + step + ":\n" + reason +
           "\nNothing further was sent to the Zone Controller.";
}

// No record, and a record whose controller was not identified, come to the same: Unknown. A backup
// therefore counts as Same only on the strength of an identified controller in its record.
BackupOwner OwnerOfBackup(const std::optional<BackupRecord>& record,
                          const ControllerIdentity& attached) {
    if (!record || !record->identity.IsIdentified())
        return BackupOwner::Unknown;
    return record->identity.SameController(attached) ? BackupOwner::Same : BackupOwner::Other;
}

std::string BackupOwnerWarning(const std::optional<BackupRecord>& record,
                               const ControllerIdentity& attached, const ControllerNaming& named) {
    switch (OwnerOfBackup(record, attached)) {
    case BackupOwner::Same:
        return {};
    case BackupOwner::Other:
        return "This backup was read from another Zone Controller (" + named(record->identity) +
               "), not from the one attached (" + named(attached) + ").";
    case BackupOwner::Unknown:
        break;
    }
    // The record's identity is not named here: for Unknown there may be no record to take it from.
    return "This backup was read from a Zone Controller that is not known, not from the one "
           "attached (" +
           named(attached) + ").";
}

// m_steps is built from m_request, not from the parameter, which has been moved from by then; this
// needs m_request declared before m_steps in the class. The channel and the reporter are held by
// reference and must outlive the run.
CProgrammingRun::CProgrammingRun(RunRequest request, IControllerChannel& channel,
                                 IRunReporter& reporter)
    : m_request(std::move(request)), m_channel(channel), m_reporter(reporter),
      m_steps(StepsOf(m_request)) {}

void CProgrammingRun::Start() {
    Run(0);
}

void CProgrammingRun::Next() {
    Run(m_index + 1);
}

void CProgrammingRun::Run(std::size_t index) {
    // Set before anything else, because Stop and NoAnswer find the current step through m_index.
    m_index = index;
    // The index is one past the last step here: a run of Check, Identify and Send arrives with 3
    // once OnSent calls Next.
    if (m_index >= m_steps.size()) {
        // Only a send without read-back ends here: the controller's verdict is the result.
        m_result.result = BackupResult::NotReadBack;
        Record(true, m_result.controllerVerdict);
        Finish(RunEnd::Done, m_result.controllerVerdict);
        return;
    }
    const SendStep step = m_steps[m_index];
    // Asked between steps, not while one waits for its answer. In a run of six steps, a stop seen
    // at index 5 comes after the controller accepted the configuration, so the result is
    // NotReadBack; at index 4 or lower it is NotSent.
    if (m_reporter.StopRequested()) {
        // Nothing is in doubt before the send; after it, the verdict is known already.
        const bool sent = m_result.programmed;
        m_result.result = sent ? BackupResult::NotReadBack : BackupResult::NotSent;
        if (sent)
            Record(false, NotReadBackResult("the run was interrupted"));
        m_result.stoppedAt = static_cast<int>(m_index);
        m_result.stoppedStep = step;
        Finish(RunEnd::Cancelled,
               m_request.title + " was cancelled before step " + std::to_string(m_index + 1) +
                   " of " + std::to_string(m_steps.size()) + ", " + SendStepName(step) + "." +
                   (sent ? std::string("\n") + kAcceptedNotReadBackWords
                         : std::string("\nNothing was sent to the Zone Controller.")));
        return;
    }
    m_reporter.Step(static_cast<int>(m_index), static_cast<int>(m_steps.size()),
                    SendStepName(step));
    switch (step) {
    case SendStep::Check:
        Check();
        break;
    case SendStep::Identify:
        // A fresh reader, so that the identity is put together from this step's answers alone.
        m_identity = CIdentityReader();
        Identify(0);
        break;
    case SendStep::ReadBefore:
        Ask(ConfigQueryBody(), [this](const auto& answer) { OnRead(answer); });
        break;
    case SendStep::Backup:
        BackUp();
        break;
    case SendStep::Send:
        Send();
        break;
    case SendStep::ReadBack:
        Ask(ConfigQueryBody(), [this](const auto& answer) { OnReadBack(answer); });
        break;
    }
}

// Sends one request and passes only a real answer to the handler; every other outcome goes to
// NoAnswer, so the handlers need not deal with failures. The callback holds this, so the run must
// still exist when the channel replies.
void CProgrammingRun::Ask(const std::vector<std::uint8_t>& body,
                          std::function<void(const std::vector<std::uint8_t>&)> answered) {
    // Kept for NoAnswer, which names the request that timed out. There is room for one body only,
    // so requests must follow one another and not overlap. It is set before the channel is called
    // because the reply may come within that call.
    m_asked = body;
    m_channel.Ask(body,
                  [this, answered = std::move(answered)](AskOutcome outcome, const auto& answer) {
                      if (outcome == AskOutcome::Answered)
                          answered(answer);
                      else
                          NoAnswer(outcome);
                  });
}

void CProgrammingRun::Check() {
    // The configuration is fetched once and kept in m_result, so that what is checked here is also
    // what is sent and later compared. Without a prepare function a default-constructed one is
    // used.
    m_result.outgoing = m_request.prepare ? m_request.prepare() : OutgoingConfiguration{};
    m_result.checkFailures = SendCheckFailures(m_result.outgoing.settings);
    if (!m_result.checkFailures.empty()) {
        m_result.result = BackupResult::NotSent;
        Stop(RunEnd::Check, SendCheckText("The configuration", m_result.checkFailures));
        return;
    }
    Next();
}

// Whatever their status: a controller that says less is known by less.
void CProgrammingRun::Identify(std::size_t query) {
    // Each answer asks the next question by calling Identify with query + 1. With three questions
    // the calls are 0, 1, 2 and then 3, which equals the array's size and ends the chain.
    if (query == std::size(kIdentityQueries)) {
        Identified();
        return;
    }
    Ask(QueryBody(kIdentityQueries[query]), [this, query](const auto& answer) {
        m_identity.Take(ViewOf(answer));
        Identify(query + 1);
    });
}

void CProgrammingRun::Identified() {
    const ControllerIdentity identity = m_identity.Identity();
    m_result.identity = identity;
    // True also when nothing was known before the run: an absent earlier identity counts as
    // different.
    m_result.identityDiffers = !m_request.known || !(*m_request.known == identity);
    m_reporter.Identified(identity, m_result.identityDiffers);
    if (!m_request.restore) {
        CheckFit();
        return;
    }
    // A backup goes back onto the controller it was read from; another's, or one whose
    // controller is not known, only once the user has said so for this controller.
    const RestoreSource& source = *m_request.restore;
    // An earlier agreement counts only for the controller it was given for. If another one has
    // been attached since, confirmed is false and the question is asked again.
    const bool confirmed = source.confirmedFor && source.confirmedFor->SameController(identity);
    if (OwnerOfBackup(source.record, identity) == BackupOwner::Same || confirmed) {
        CheckFit();
        return;
    }
    const std::string warning =
        BackupOwnerWarning(source.record, identity, NamesFrom(m_request.dataFolder));
    // The answer may come after this method has returned, so the warning is captured by copy; it
    // becomes the reason for stopping when the answer is No.
    m_reporter.Question(warning + "\nRestore it to this Zone Controller all the same?",
                        [this, warning](bool yes) {
                            if (yes) {
                                CheckFit();
                                return;
                            }
                            m_result.result = BackupResult::NotSent;
                            Stop(RunEnd::Declined, warning);
                        });
}

// Before anything is read, backed up or sent: whether the configuration is meant for the
// controller just identified. A backup's controller is the restore rule's (its own backup goes
// back onto a controller whatever setup was verified there since), so a restore asks only of
// the splitters.
void CProgrammingRun::CheckFit() {
    const std::optional<Verification> last =
        m_request.restore ? std::nullopt
                          : LastVerificationOf(m_request.dataFolder, m_request.setupName);
    // The identity can be dereferenced because Identified sets it before either of its paths leads
    // here. Call CheckFit from nowhere earlier.
    std::vector<std::string> problems =
        ControllerFitProblems(last, m_result.outgoing.settings.splitters, *m_result.identity,
                              NamesFrom(m_request.dataFolder));
    if (problems.empty()) {
        Next();
        return;
    }
    const char* what = m_request.restore ? "Restore it to this Zone Controller"
                                         : "Send it to this Zone Controller";
    m_reporter.Question(ControllerFitQuestion(problems, what), [this, problems](bool yes) {
        if (yes) {
            Next();
            return;
        }
        std::string reason;
        // One problem to a line, with no break before the first: "A" and "B" become "A\nB".
        for (const std::string& problem : problems)
            reason += (reason.empty() ? "" : "\n") + problem;
        m_result.fitProblems = problems;
        m_result.result = BackupResult::NotSent;
        Stop(RunEnd::Declined, reason);
    });
}

// Serves all four kinds of run. Read ends once the configuration is stored and Compare ends with
// its comparison; only Program and Restore go past these branches to the backup.
void CProgrammingRun::OnRead(const std::vector<std::uint8_t>& answer) {
    StepDecision decision = DecideStep(SendStep::ReadBefore, ViewOf(answer));
    if (decision.action == StepAction::Stop) {
        Stop(RunEnd::Refused, decision.words);
        return;
    }
    m_result.read = true;
    m_result.held = std::move(decision.held);
    if (m_request.kind == RunKind::Read) {
        Finish(RunEnd::Done, {});
        return;
    }
    if (m_request.kind == RunKind::Compare) {
        if (!m_result.held) {
            // Not a failure of the run: there is nothing to compare with.
            m_result.reason = kNothingToCompareWords;
            Finish(RunEnd::Refused, kNothingToCompareWords);
            return;
        }
        // A status other than ZC_OK does not end the comparison: it is told as a line, and what is
        // held is compared all the same.
        if (m_result.held->status != ZC_OK)
            m_reporter.Line(ConfigStatusWords(m_result.held->status));
        // A Compare run has no Check step, so its configuration is prepared here, and only once
        // there is something to compare it with.
        m_result.outgoing = m_request.prepare ? m_request.prepare() : OutgoingConfiguration{};
        Compare(*m_result.held, "setup");
        return;
    }
    if (!decision.words.empty())
        m_reporter.Line(decision.words);
    if (decision.action == StepAction::BackUp) {
        Next();
        return;
    }
    // Never programmed: there is nothing to back up; the backup step is the next.
    m_result.backupReason = decision.words;
    // Skips over Backup: with ReadBefore at index 2 the run goes on at 4, the Send. Calling Next
    // instead would start BackUp, which dereferences the held configuration.
    Run(m_index + 2);
}

// Needs m_request.setup to be non-null and m_result.held to be filled by OnRead. The same time is
// used for the file and its record, so the two agree.
void CProgrammingRun::BackUp() {
    const CSetupBackups backups(m_request.dataFolder, m_request.setupName);
    const ControllerIdentity identity = m_result.identity.value_or(ControllerIdentity{});
    const std::time_t now = std::time(nullptr);
    std::string reason;
    const std::string path = backups.Write(BackupFileBytes(*m_request.setup, *m_result.held), now,
                                           identity.Fingerprint(), reason);
    if (path.empty()) {
        Stop(RunEnd::File, "The backup could not be written in " +
                               backups.ControllerFolder(identity.Fingerprint()) + ": " + reason +
                               ".");
        return;
    }
    m_record = NewBackupRecord(identity, m_request.setupName, m_request.program, now);
    m_record.controllerName = SavedControllerName(m_request.dataFolder, identity);
    if (!WriteBackupRecord(path, m_record, reason)) {
        Stop(RunEnd::File,
             "The backup's record could not be written beside " + path + ": " + reason + ".");
        return;
    }
    // Set only when both the file and its record are written. Finish takes a non-empty path as the
    // sign that there is a record to update, so a failure above leaves it nothing to rewrite.
    m_result.backupPath = path;
    m_reporter.SystemLine("Backup of the Zone Controller's configuration written: " +
                          ShownPath(path));
    Next();
}

void CProgrammingRun::Send() {
    // Once the command is out, the run waits for the verdict and the read-back whatever the
    // user presses: stopping then would only leave the result unchecked.
    m_reporter.AllowCancel(false);
    const OutgoingConfiguration& outgoing = m_result.outgoing;
    if (m_request.facts)
        m_request.facts->NoteSending(outgoing.settings);
    // Set before asking, as the reply may arrive inside Ask. NoAnswer takes it back when the
    // command did not go out.
    m_result.sent = true;
    Ask(BuildConfigCommand(outgoing.settings, outgoing.activeZones),
        [this](const auto& answer) { OnSent(answer); });
}

void CProgrammingRun::OnSent(const std::vector<std::uint8_t>& answer) {
    const StepDecision decision = DecideStep(SendStep::Send, ViewOf(answer));
    m_result.controllerVerdict = decision.words;
    if (decision.action == StepAction::Stop) {
        m_result.result = BackupResult::Refused;
        // The report keeps the refusal, not an older verdict on another configuration.
        Record(false, decision.words);
        Stop(RunEnd::Refused, decision.words);
        return;
    }
    // Must come before Next: Run reads this flag to tell a stop after the send from one before it.
    m_result.programmed = true;
    m_reporter.Line(decision.words);
    Next();
}

// By now the configuration has been accepted, so a read-back that cannot be used makes the result
// NotReadBack, not Refused, although the run itself ends as Refused.
void CProgrammingRun::OnReadBack(const std::vector<std::uint8_t>& answer) {
    const StepDecision decision = DecideStep(SendStep::ReadBack, ViewOf(answer));
    if (decision.action == StepAction::Stop) {
        m_result.result = BackupResult::NotReadBack;
        Record(false, NotReadBackResult(decision.words));
        Stop(RunEnd::Refused, decision.words + "\n" + kAcceptedNotReadBackWords);
        return;
    }
    Compare(*decision.held, "sent");
}

// Shared by Compare runs and by the read-back. expectedWord labels our side in the difference
// lines, "setup" for the one and "sent" for the other. Only a run that sent something sets a
// backup result and records it; a Compare run just finishes.
void CProgrammingRun::Compare(const ControllerConfiguration& held, const char* expectedWord) {
    const OutgoingConfiguration& outgoing = m_result.outgoing;
    m_result.compared = true;
    m_result.comparison = CompareWithHeld(outgoing.settings, outgoing.activeZones, held);
    const bool sending = m_request.kind != RunKind::Compare;
    if (m_result.comparison.Matches()) {
        if (!sending) {
            Finish(RunEnd::Done, "The Zone Controller holds this setup.");
            return;
        }
        m_result.result = BackupResult::Verified;
        Record(true, kVerifiedWords);
        Finish(RunEnd::Done, kVerifiedWords);
        return;
    }
    for (const ConfigDifference& difference : m_result.comparison.differences)
        m_result.differenceLines.push_back(DifferenceLine(difference, expectedWord, "held"));
    // What could not be read follows the differences, so the list holds both kinds of line in that
    // order.
    m_result.differenceLines.insert(m_result.differenceLines.end(),
                                    m_result.comparison.unreadable.begin(),
                                    m_result.comparison.unreadable.end());
    if (!sending) {
        Finish(RunEnd::Different, "The Zone Controller does not hold this setup.");
        return;
    }
    m_result.result = BackupResult::Different;
    Record(false, kNotHeldWords);
    Finish(RunEnd::Different, "The Zone Controller does not hold the configuration sent:");
}

// What a missing answer means depends on the step it happened in: before the send nothing has
// changed, during it the outcome may be unknown, and after it the configuration is accepted but
// unchecked.
void CProgrammingRun::NoAnswer(AskOutcome outcome) {
    const std::string reason =
        NoAnswerReason(outcome, m_asked, m_channel.AnswerTime(), m_channel.Port());
    const SendStep step = m_steps[m_index];
    // NotDetected, NotWritten and Lost all end as Port; a timeout and an interruption have ends of
    // their own.
    const RunEnd end = outcome == AskOutcome::TimedOut  ? RunEnd::NoAnswer
                       : outcome == AskOutcome::Stopped ? RunEnd::Cancelled
                                                        : RunEnd::Port;
    if (step == SendStep::Send) {
        // Only a command that went out leaves the controller's state in doubt.
        if (outcome == AskOutcome::NotDetected || outcome == AskOutcome::NotWritten) {
            m_result.sent = false;
            m_result.result = BackupResult::NotSent;
            Stop(end, reason);
            return;
        }
        // A timeout, a lost port or an interruption here leaves open whether the command took
        // effect. sent stays true, which keeps Stop from turning NotKnown into NotSent.
        m_result.result = BackupResult::NotKnown;
        Record(false, SendUnknownResult(reason));
        Stop(end, reason + "\n" + kSendUnknownWords);
        return;
    }
    if (step == SendStep::ReadBack) {
        m_result.result = BackupResult::NotReadBack;
        Record(false, NotReadBackResult(reason));
        Stop(end, reason + "\n" + kAcceptedNotReadBackWords);
        return;
    }
    m_result.result = BackupResult::NotSent;
    Stop(end, reason);
}

// Ends the run at the current step. Callers that know the backup result set it first; it is read
// here and again in Finish.
void CProgrammingRun::Stop(RunEnd end, std::string reason) {
    const SendStep step = m_steps[m_index];
    m_result.stoppedAt = static_cast<int>(m_index);
    m_result.stoppedStep = step;
    m_result.reason = std::move(reason);
    // NotKnown is also the initial value, so a stop that set no result, such as a backup that
    // could not be written, is settled here: with nothing sent, it becomes NotSent.
    if (m_result.result == BackupResult::NotKnown && !m_result.sent)
        m_result.result = BackupResult::NotSent;
    Finish(end, StoppedText(m_request.title, static_cast<int>(m_index),
                            static_cast<int>(m_steps.size()), SendStepName(step), m_result.reason));
}

// The backup's record says how the programming after it ended; a record that cannot be
// updated is said, and the backup stays the restore point it is.
void CProgrammingRun::Finish(RunEnd end, std::string text) {
    // The first ending wins; a later one changes neither the result nor the record, and gives no
    // second verdict.
    if (m_finished)
        return;
    m_finished = true;
    m_result.end = end;
    m_result.text = std::move(text);
    if (!m_result.backupPath.empty()) {
        m_record.result = m_result.result;
        std::string reason;
        if (!WriteBackupRecord(m_result.backupPath, m_record, reason)) {
            m_reporter.SystemLine("The record of the backup " + ShownPath(m_result.backupPath) +
                                  " could not be updated: " + reason + ".");
            // Only a run that would have ended Done turns into File. Another end, such as
            // Different or Refused, tells more and is kept.
            if (m_result.end == RunEnd::Done)
                m_result.end = RunEnd::File;
        }
    }
    // Must stay last, since the reporter may delete the run in this call. For the same reason code
    // that calls Finish or Stop has to return without touching a member again.
    m_reporter.Verdict(m_result);
}

// Does nothing when the request has no facts. The backup's path is passed along and is empty when
// no backup was taken.
void CProgrammingRun::Record(bool verified, const std::string& result) {
    if (m_request.facts)
        m_request.facts->RecordSend(m_request.title, verified, result, std::time(nullptr),
                                    m_result.backupPath);
}
