#pragma once

#include "ConfigSettings.h"
#include "ControllerConfiguration.h"
#include "ControllerFit.h"
#include "ControllerIdentity.h"
#include "HeldConfiguration.h"
#include "SendVerifySteps.h"
#include "SetupBackups.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CControllerFacts;
class CPxcconfigDoc;

// One programming run, the same for the window and pxcctl: the checks, who the controller is,
// what it holds, a backup of that (file and record), the send, the read-back and its
// comparison, and the result recorded in the backup's record and in what was learned from the
// controller. Once the controller is identified, a setup not meant for it (ControllerFit: last
// verified on another, other splitters) is a question before anything is read or sent. Restore
// takes the same steps with a backup's configuration, and first applies the restore rule to
// the controller just identified; Compare reads and compares only. The run reaches the
// controller through a channel and the user through a reporter; both may answer later (the
// window, from its event loop) or at once (pxcctl). What each answer means is DecideStep's.

// How a request ended.
enum class AskOutcome {
    Answered,
    NotDetected, // no controller on the port: nothing was written
    NotWritten,  // the request could not be written to the port
    TimedOut,
    Lost,    // the port went while the run waited
    Stopped, // the run was told to stop while it waited (pxcctl interrupted)
};

// Why a request got no answer, one sentence; for TimedOut, the request and the time waited.
// With the port, a lost one and a silent network server are said as the port's.
std::string NoAnswerReason(AskOutcome outcome, const std::vector<std::uint8_t>& body,
                           std::chrono::milliseconds waited, const std::string& port = {});

class IControllerChannel {
public:
    // The answer as the link queued it (length byte, then the body); empty unless Answered.
    using Reply = std::function<void(AskOutcome, const std::vector<std::uint8_t>& answer)>;
    virtual ~IControllerChannel() = default;
    // Sends the body and calls reply once: with the answer of the request's kind, or why none
    // came. Nothing received before the request went out is its answer.
    virtual void Ask(const std::vector<std::uint8_t>& body, Reply reply) = 0;
    // How long a request waits for its answer.
    virtual std::chrono::milliseconds AnswerTime() const = 0;
    // The port as the failures name it ("/dev/ttyUSB0", "HOST:PORT"); empty: the controller
    // is named without its port.
    virtual std::string Port() const { return {}; }
};

struct RunResult;

class IRunReporter {
public:
    using Answer = std::function<void(bool yes)>;
    virtual ~IRunReporter() = default;
    // index is 0-based, of count.
    virtual void Step(int index, int count, const char* name) = 0;
    // Asked before each step: true ends the run there (before the send: nothing was sent).
    virtual bool StopRequested() { return false; }
    // From the send on, the user's Cancel is not offered: the run waits for the verdict.
    virtual void AllowCancel(bool /*allowed*/) {}
    // A line of the run: 8-bit text (the controller's words, a label), or one naming files.
    virtual void Line(const std::string& latin1) = 0;
    virtual void SystemLine(const std::string& text) = 0;
    // The controller identified at the run's start; differs: not the one known before.
    virtual void Identified(const ControllerIdentity& identity, bool differs) = 0;
    // A question whose Yes is a risk: its default is No. The run goes on once answered.
    virtual void Question(const std::string& text, Answer answer) = 0;
    // The end of the run, once; the run may be deleted from here.
    virtual void Verdict(const RunResult& result) = 0;
};

enum class RunKind {
    Program, // send, with a backup before and (readBack) the read-back after
    Restore, // a backup's configuration, on Program's steps
    Compare, // read and compare with the configuration prepared; nothing is sent
    Read,    // read what the controller holds, and nothing else
};

// A backup about to be restored, and its record (none: the controller it was read from is not
// known).
struct RestoreSource {
    std::string path;
    std::optional<BackupRecord> record;
    // The controller the user has already been asked about and agreed to restore onto (the
    // window's question after choosing the backup); the run asks again only for another.
    std::optional<ControllerIdentity> confirmedFor;
};

struct RunRequest {
    RunKind kind = RunKind::Program;
    std::string title;    // "Send and Verify", "Restore Backup", "pxcctl send", in the texts
    bool backUp = true;   // Program: back up what the controller holds (after identifying it)
    bool readBack = true; // Program: read back and compare after sending
    // The configuration to send or compare with; asked once, at the check.
    std::function<OutgoingConfiguration()> prepare;
    // The setup whose labels a backup keeps, and its name for the backups folder.
    const CPxcconfigDoc* setup = nullptr;
    std::string setupName;
    std::string dataFolder; // under which the backups folder lies
    std::string program;    // "pxcconfig" or "pxcctl", in the backup's record
    // Who the controller was known to be before the run (on connect); none when not asked.
    std::optional<ControllerIdentity> known;
    std::optional<RestoreSource> restore;
    // The send and its verdict are noted here (the installation report); may be null.
    CControllerFacts* facts = nullptr;
};

// How a run ended, and why, for the exit status and the boxes.
enum class RunEnd {
    Done,      // verified, sent (without read-back), or compared the same
    Different, // read back or compared, and something differs
    Check,     // the configuration fails the checks: nothing was asked or sent
    Port,      // no controller, the port cannot be written or it went
    NoAnswer,
    Refused,   // the controller refused, or answered what cannot be used
    File,      // the backup or its record could not be written
    Declined,  // the restore rule's question, or the one whether the setup fits, answered No
    Cancelled, // stopped before the send by the user (or pxcctl interrupted)
};

struct RunResult {
    RunEnd end = RunEnd::Done;
    // The verdict as the user is told it: "Verified: ...", "<title> stopped at step N of M,
    // <step>:\n<reason>\n...", the differences.
    std::string text;
    // The step the run stopped at (-1 when it did not stop), and why, one sentence or lines.
    int stoppedAt = -1;
    SendStep stoppedStep = SendStep::Check;
    std::string reason;
    std::vector<std::string> checkFailures;
    // Why the configuration is not meant for the controller identified (last verified on
    // another, other splitters), when the run was not to go on for them.
    std::vector<std::string> fitProblems;

    std::optional<ControllerIdentity> identity; // as identified at the run's start
    bool identityDiffers = false;
    // What the controller held before (none: never programmed, or not read).
    std::optional<ControllerConfiguration> held;
    bool read = false;                            // the read before answered and was usable
    std::string backupPath;                       // empty: none taken
    std::string backupReason;                     // why none was taken, when none was
    BackupResult result = BackupResult::NotKnown; // the backup record's
    bool sent = false;                            // the configuration command went out
    bool programmed = false;                      // the controller accepted it
    std::string controllerVerdict;                // its verdict on the send, when it gave one
    bool compared = false;
    HeldComparison comparison;
    // Each difference as a line ("Silence detection timeout: sent 10 seconds, held 11
    // seconds"), then what could not be read.
    std::vector<std::string> differenceLines;
    OutgoingConfiguration outgoing;
};

// Whose a backup is, for the attached controller.
enum class BackupOwner { Same, Other, Unknown };
BackupOwner OwnerOfBackup(const std::optional<BackupRecord>& record,
                          const ControllerIdentity& attached);
// "This backup was read from another Zone Controller (X), not from the one attached (Y)." or
// "... from a Zone Controller that is not known, ...". Empty for Same. The controllers are
// named as named says (by their names: NamesFrom).
std::string BackupOwnerWarning(const std::optional<BackupRecord>& record,
                               const ControllerIdentity& attached,
                               const ControllerNaming& named = FingerprintOf);

class CProgrammingRun {
public:
    CProgrammingRun(RunRequest request, IControllerChannel& channel, IRunReporter& reporter);
    CProgrammingRun(const CProgrammingRun&) = delete;
    CProgrammingRun& operator=(const CProgrammingRun&) = delete;

    // Runs the steps; with a channel and reporter that answer at once, the verdict is given
    // before Start returns.
    void Start();
    const RunRequest& Request() const { return m_request; }
    const std::vector<SendStep>& Steps() const { return m_steps; }

private:
    void Run(std::size_t index);
    void Next();
    void Ask(const std::vector<std::uint8_t>& body,
             std::function<void(const std::vector<std::uint8_t>&)> answered);
    void Identify(std::size_t query);
    void Identified();
    void CheckFit();
    void OnRead(const std::vector<std::uint8_t>& answer);
    void BackUp();
    void Check();
    void Send();
    void OnSent(const std::vector<std::uint8_t>& answer);
    void OnReadBack(const std::vector<std::uint8_t>& answer);
    void Compare(const ControllerConfiguration& held, const char* expectedWord);
    void NoAnswer(AskOutcome outcome);
    void Stop(RunEnd end, std::string reason);
    void Finish(RunEnd end, std::string text);
    void Record(bool verified, const std::string& result);

    RunRequest m_request;
    IControllerChannel& m_channel;
    IRunReporter& m_reporter;
    std::vector<SendStep> m_steps;
    std::size_t m_index = 0;
    std::vector<std::uint8_t> m_asked;
    CIdentityReader m_identity;
    BackupRecord m_record;
    RunResult m_result;
    bool m_finished = false;
};

// "<title> stopped at step N of M, <step>:\n<reason>\nNothing further was sent ...".
std::string StoppedText(const std::string& title, int stepIndex, int stepCount, const char* step,
                        const std::string& reason);
