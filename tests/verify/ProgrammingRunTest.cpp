#include <gtest/gtest.h>

#include "ConfigResponseBody.h"
#include "ControllerFacts.h"
#include "LastVerified.h"
#include "ProgrammingRun.h"
#include "ProtocolCodes.h"
#include "SetupBackups.h"
#include "pxcconfigDoc.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// A block as the link queues it: the length byte, then the body.
Bytes Block(Bytes body) {
    body.insert(body.begin(), static_cast<std::uint8_t>(body.size()));
    return body;
}

Bytes Query(std::uint8_t code, std::uint8_t status, const Bytes& records) {
    Bytes body{0, 253, 6, code, status};
    body.insert(body.end(), records.begin(), records.end());
    return Block(body);
}

Bytes Serial(std::uint32_t first, std::uint16_t last) {
    return {static_cast<std::uint8_t>(first),
            static_cast<std::uint8_t>(first >> 8),
            static_cast<std::uint8_t>(first >> 16),
            static_cast<std::uint8_t>(first >> 24),
            'Q',
            'R',
            static_cast<std::uint8_t>(last),
            static_cast<std::uint8_t>(last >> 8)};
}

// Controller A (serials 230001, 230002) and controller C (410001, 410002).
ControllerIdentity IdentityOf(std::uint32_t base) {
    ControllerIdentity identity;
    identity.firmware = ControllerIdentity::Firmware{2, 5};
    identity.serials = {std::to_string(base + 1) + "-QR-101", std::to_string(base + 2) + "-QR-101"};
    return identity;
}
const ControllerIdentity kA = IdentityOf(230000);
const ControllerIdentity kC = IdentityOf(410000);

// One request's fate, for the request numbered `at` (1-based, as zcsim counts them).
struct Fault {
    int at = 0; // 0: none
    AskOutcome outcome = AskOutcome::Answered;
    int status = -1; // with Answered: the answer carries this status
};

// The controller behind the channel: it answers each request at once, as pxcctl's session
// does, unless the fault says otherwise.
class CFakeController : public IControllerChannel {
public:
    std::uint32_t serialBase = 230000;
    bool programmed = true;
    Bytes held = Response().Body(); // its configuration, and what the read-back gives
    Fault fault;
    std::vector<Bytes> asked;

    void Ask(const std::vector<std::uint8_t>& body, Reply reply) override {
        asked.push_back(body);
        const int number = static_cast<int>(asked.size());
        if (fault.at == number && fault.outcome != AskOutcome::Answered) {
            // Neither reached the controller.
            if (fault.outcome == AskOutcome::NotDetected || fault.outcome == AskOutcome::NotWritten)
                asked.back() = {};
            reply(fault.outcome, {});
            return;
        }
        Bytes answer = AnswerTo(body);
        if (fault.at == number && fault.status >= 0)
            answer[5] = static_cast<std::uint8_t>(fault.status);
        reply(AskOutcome::Answered, answer);
    }
    std::chrono::milliseconds AnswerTime() const override { return std::chrono::seconds(3); }

    int Sent() const {
        int sent = 0;
        for (const Bytes& body : asked)
            sent += !body.empty() && body[2] == 5;
        return sent;
    }

private:
    Bytes AnswerTo(const Bytes& body) const {
        if (body[2] == 5)
            return Block({0, 253, 5, body[3], ZC_OK});
        switch (body[3]) {
        case QRY_CODE_VERS:
            return Query(QRY_CODE_VERS, ZC_OK, {1, 1, 3, 0, 2, 5});
        case QRY_DEV_STATES:
            return Query(QRY_DEV_STATES, ZC_OK, Bytes(8, 0));
        case QRY_DEV_SNUM: {
            Bytes serials = Serial(serialBase + 1, 101);
            const Bytes second = Serial(serialBase + 2, 101);
            serials.insert(serials.end(), second.begin(), second.end());
            return Query(QRY_DEV_SNUM, ZC_OK, serials);
        }
        default:
            break;
        }
        if (!programmed) {
            Response never;
            never.status = ZC_NOT_PROGRAMMED;
            return Block(never.Body());
        }
        return Block(held);
    }
};

// The user: every question answered as the case says, everything else noted.
class CNotedReporter : public IRunReporter {
public:
    bool answer = false;
    std::vector<std::string> lines;
    std::vector<std::string> questions;
    std::vector<ControllerIdentity> identified;
    std::optional<RunResult> verdict;

    void Step(int, int, const char*) override {}
    void Line(const std::string& text) override { lines.push_back(text); }
    void SystemLine(const std::string& text) override { lines.push_back(text); }
    void Identified(const ControllerIdentity& identity, bool differs) override {
        if (differs)
            identified.push_back(identity);
    }
    void Question(const std::string& text, Answer reply) override {
        questions.push_back(text);
        reply(answer);
    }
    void Verdict(const RunResult& result) override {
        EXPECT_FALSE(verdict) << "a second verdict";
        verdict = result;
    }
};

enum class Known { Same, Other, None };
enum class Restoring { No, Own, Other, Unknown };

struct Case {
    const char* name;
    Fault fault;
    RunEnd end;
    const char* stoppedAt; // the step's name; "" when the run did not stop
    const char* recorded;  // the backup record's result; "" when no backup was taken
    int sent;              // configuration commands that went out
    Known known = Known::Same;
    Restoring restoring = Restoring::No;
    bool yes = false; // the answer to the restore rule's question
    bool asked = false;
    // The user was asked about the controller known (the window's question on choosing).
    bool confirmed = false;
};

// Send and Verify on controller A (identity learned on connect as the case says), or a
// restore of a backup read from A, from C, or from a controller not known. Requests: 1-3
// identify, 4 the read, 5 the send, 6 the read-back.
const Case kCases[] = {
    {"verified", {}, RunEnd::Done, "", "verified", 1},
    {"refused",
     {5, AskOutcome::Answered, ZC_BAD_DATA},
     RunEnd::Refused,
     "Sending the configuration",
     "refused",
     1},
    {"held with a problem is backed up",
     {4, AskOutcome::Answered, ZC_CLASS_MISMATCH},
     RunEnd::Done,
     "",
     "verified",
     1},
    {"cannot say what it holds",
     {4, AskOutcome::Answered, ZC_BAD_DATA},
     RunEnd::Refused,
     "Reading the Zone Controller's configuration",
     "",
     0},
    {"read-back with a problem",
     {6, AskOutcome::Answered, ZC_CLASS_MISMATCH},
     RunEnd::Refused,
     "Reading the configuration back",
     "not read back",
     1},
    {"time-out identifying",
     {1, AskOutcome::TimedOut},
     RunEnd::NoAnswer,
     "Identifying the Zone Controller",
     "",
     0},
    {"time-out reading",
     {4, AskOutcome::TimedOut},
     RunEnd::NoAnswer,
     "Reading the Zone Controller's configuration",
     "",
     0},
    {"time-out sending",
     {5, AskOutcome::TimedOut},
     RunEnd::NoAnswer,
     "Sending the configuration",
     "not known",
     1},
    {"time-out reading back",
     {6, AskOutcome::TimedOut},
     RunEnd::NoAnswer,
     "Reading the configuration back",
     "not read back",
     1},
    {"unplugged identifying",
     {2, AskOutcome::Lost},
     RunEnd::Port,
     "Identifying the Zone Controller",
     "",
     0},
    {"unplugged reading",
     {4, AskOutcome::Lost},
     RunEnd::Port,
     "Reading the Zone Controller's configuration",
     "",
     0},
    {"unplugged sending",
     {5, AskOutcome::Lost},
     RunEnd::Port,
     "Sending the configuration",
     "not known",
     1},
    {"not detected at the send",
     {5, AskOutcome::NotDetected},
     RunEnd::Port,
     "Sending the configuration",
     "not sent",
     0},
    {"not written at the send",
     {5, AskOutcome::NotWritten},
     RunEnd::Port,
     "Sending the configuration",
     "not sent",
     0},
    {"unplugged reading back",
     {6, AskOutcome::Lost},
     RunEnd::Port,
     "Reading the configuration back",
     "not read back",
     1},
    {"interrupted at the send",
     {5, AskOutcome::Stopped},
     RunEnd::Cancelled,
     "Sending the configuration",
     "not known",
     1},
    // The identity learned on connect: the backup goes with the one identified now.
    {"identity other than known", {}, RunEnd::Done, "", "verified", 1, Known::Other},
    {"identity not known", {}, RunEnd::Done, "", "verified", 1, Known::None},
    // The restore rule, on the controller identified at the run's start.
    {"restore own", {}, RunEnd::Done, "", "verified", 1, Known::Same, Restoring::Own},
    {"restore another's, No",
     {},
     RunEnd::Declined,
     "Identifying the Zone Controller",
     "",
     0,
     Known::Same,
     Restoring::Other,
     false,
     true},
    {"restore another's, Yes",
     {},
     RunEnd::Done,
     "",
     "verified",
     1,
     Known::Same,
     Restoring::Other,
     true,
     true},
    {"restore one not known, No",
     {},
     RunEnd::Declined,
     "Identifying the Zone Controller",
     "",
     0,
     Known::Same,
     Restoring::Unknown,
     false,
     true},
    {"restore another's, agreed for this controller",
     {},
     RunEnd::Done,
     "",
     "verified",
     1,
     Known::Same,
     Restoring::Other,
     false,
     false,
     true},
    {"restore agreed for the controller known, the cable moved since",
     {},
     RunEnd::Declined,
     "Identifying the Zone Controller",
     "",
     0,
     Known::Other,
     Restoring::Other,
     false,
     true,
     true},
};

// A data folder of the test's own, on any system.
class CDataFolder {
public:
    CDataFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("pxc-run-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(m_path);
    }
    ~CDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CDataFolder(const CDataFolder&) = delete;
    CDataFolder& operator=(const CDataFolder&) = delete;

    std::string Path() const { return m_path.generic_string(); }

private:
    std::filesystem::path m_path;
};

class ProgrammingRunTest : public ::testing::Test {
protected:
    ProgrammingRunTest() {
        const auto held = DecodeConfigurationResponse(LinkMessageView{Block(m_sim.held).data()});
        m_settings = SettingsFromConfiguration(*held, ConfigSettings{});
        ApplySettings(m_settings, m_doc);
    }

    RunRequest Request(RunKind kind) {
        RunRequest request;
        request.kind = kind;
        request.title = "Send and Verify";
        request.prepare = [this] {
            return OutgoingConfiguration{m_settings, ActiveZoneCount(m_settings)};
        };
        request.setup = &m_doc;
        request.setupName = "site";
        request.dataFolder = m_folder.Path();
        request.program = "test";
        request.facts = &m_facts;
        return request;
    }

    std::string RecordedResult(const RunResult& result) const {
        if (result.backupPath.empty())
            return "";
        const std::optional<BackupRecord> record = ReadBackupRecord(result.backupPath);
        return record ? BackupResultWord(record->result) : "(no record)";
    }

    CDataFolder m_folder;
    CPxcconfigDoc m_doc;
    ConfigSettings m_settings;
    CControllerFacts m_facts;
    CFakeController m_sim;
    CNotedReporter m_user;
};

TEST_F(ProgrammingRunTest, EachAnswerAtEachStepEndsTheRunOneWay) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_sim = CFakeController();
        m_sim.fault = c.fault;
        m_user = CNotedReporter();
        m_user.answer = c.yes;
        RunRequest request =
            Request(c.restoring == Restoring::No ? RunKind::Program : RunKind::Restore);
        if (c.known == Known::Same)
            request.known = kA;
        else if (c.known == Known::Other)
            request.known = kC;
        if (c.restoring != Restoring::No) {
            RestoreSource source;
            source.path = "backup.pxc";
            if (c.restoring != Restoring::Unknown)
                source.record =
                    NewBackupRecord(c.restoring == Restoring::Own ? kA : kC, "site", "test", 0);
            // The window asked about the controller it knew; a run finding another asks again.
            if (c.confirmed)
                source.confirmedFor = request.known;
            request.restore = source;
        }
        CProgrammingRun run(request, m_sim, m_user);
        run.Start();
        ASSERT_TRUE(m_user.verdict);
        const RunResult& result = *m_user.verdict;
        EXPECT_EQ(result.end, c.end) << result.text;
        EXPECT_EQ(result.stoppedAt < 0 ? "" : SendStepName(result.stoppedStep),
                  std::string(c.stoppedAt))
            << result.text;
        EXPECT_EQ(RecordedResult(result), c.recorded);
        EXPECT_EQ(m_sim.Sent(), c.sent);
        EXPECT_EQ(m_user.questions.size(), c.asked ? 1u : 0u);
        // A run that stopped says so in one text that names the step.
        if (*c.stoppedAt && c.end != RunEnd::Cancelled) {
            EXPECT_EQ(result.text.rfind("Send and Verify stopped at step ", 0), 0u) << result.text;
        }
        // The backup goes with the controller identified at the start, whatever was known.
        if (!result.backupPath.empty()) {
            EXPECT_NE(result.backupPath.find("/site/" + kA.Fingerprint() + "/"), std::string::npos)
                << result.backupPath;
            EXPECT_TRUE(ReadBackupRecord(result.backupPath)->identity.SameController(kA));
        }
        // The port pane learns a controller other than the one known.
        EXPECT_EQ(m_user.identified.size(), c.known == Known::Same ? 0u : 1u);
        // The installation report has the send's verdict once it went out.
        EXPECT_EQ(m_facts.hasSend, c.sent > 0);
        m_facts.Clear();
    }
}

// The question names both controllers; a backup not known says so.
TEST_F(ProgrammingRunTest, TheRestoreRuleNamesBothControllers) {
    EXPECT_EQ(OwnerOfBackup(NewBackupRecord(kA, "site", "test", 0), kA), BackupOwner::Same);
    EXPECT_EQ(OwnerOfBackup(NewBackupRecord(kC, "site", "test", 0), kA), BackupOwner::Other);
    EXPECT_EQ(OwnerOfBackup(std::nullopt, kA), BackupOwner::Unknown);
    EXPECT_EQ(OwnerOfBackup(NewBackupRecord(ControllerIdentity{}, "site", "test", 0),
                            ControllerIdentity{}),
              BackupOwner::Unknown);
    EXPECT_EQ(BackupOwnerWarning(NewBackupRecord(kC, "site", "test", 0), kA),
              "This backup was read from another Zone Controller (" + kC.Fingerprint() +
                  "), not from the one attached (" + kA.Fingerprint() + ").");
    EXPECT_EQ(BackupOwnerWarning(std::nullopt, kA),
              "This backup was read from a Zone Controller that is not known, not from the one "
              "attached (" +
                  kA.Fingerprint() + ").");
}

// Before anything is read or sent: a setup last verified on another controller, or with
// other splitters than the controller reports, goes on only once the user says so; the first
// programming of a setup, and a restore of the controller's own backup, are not asked about
// the controller.
TEST_F(ProgrammingRunTest, ASetupOfAnotherControllerOrOtherSplittersIsAskedAboutFirst) {
    enum class Verified { Never, OnA, OnC };
    const struct {
        const char* name;
        Verified verified;
        int splitters;
        Restoring restoring;
        bool yes;
        const char* question; // a part of it; null: none asked
        RunEnd end;
        int sent;
    } cases[] = {
        {"first programming", Verified::Never, 2, Restoring::No, false, nullptr, RunEnd::Done, 1},
        {"verified on this one", Verified::OnA, 2, Restoring::No, false, nullptr, RunEnd::Done, 1},
        {"verified on another, No", Verified::OnC, 2, Restoring::No, false,
         "last verified on another Zone Controller", RunEnd::Declined, 0},
        {"verified on another, Yes", Verified::OnC, 2, Restoring::No, true,
         "last verified on another Zone Controller", RunEnd::Done, 1},
        {"three splitters for two, No", Verified::Never, 3, Restoring::No, false,
         "This setup has 3 splitters; the Zone Controller attached reports 2.", RunEnd::Declined,
         0},
        {"its own backup back, the setup verified on another since", Verified::OnC, 2,
         Restoring::Own, false, nullptr, RunEnd::Done, 1},
        {"its own backup back, of three splitters", Verified::Never, 3, Restoring::Own, false,
         "This setup has 3 splitters", RunEnd::Declined, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDataFolder folder;
        if (c.verified != Verified::Never) {
            const ControllerIdentity& on = c.verified == Verified::OnA ? kA : kC;
            std::string reason;
            const std::string path = CSetupBackups(folder.Path(), "site")
                                         .Write({}, 1714558830, on.Fingerprint(), reason);
            ASSERT_FALSE(path.empty()) << reason;
            BackupRecord record = NewBackupRecord(on, "site", "test", 1714558830);
            record.result = BackupResult::Verified;
            ASSERT_TRUE(WriteBackupRecord(path, record, reason)) << reason;
        }
        m_sim = CFakeController();
        m_user = CNotedReporter();
        m_user.answer = c.yes;
        m_settings.splitters = c.splitters;
        RunRequest request =
            Request(c.restoring == Restoring::No ? RunKind::Program : RunKind::Restore);
        request.dataFolder = folder.Path();
        request.known = kA;
        if (c.restoring == Restoring::Own)
            request.restore =
                RestoreSource{"backup.pxc", NewBackupRecord(kA, "site", "test", 0), {}};
        CProgrammingRun run(request, m_sim, m_user);
        run.Start();
        ASSERT_TRUE(m_user.verdict);
        const RunResult& result = *m_user.verdict;
        EXPECT_EQ(result.end, c.end) << result.text;
        EXPECT_EQ(m_sim.Sent(), c.sent);
        if (!c.question) {
            EXPECT_TRUE(m_user.questions.empty()) << m_user.questions.front();
            continue;
        }
        ASSERT_EQ(m_user.questions.size(), 1u);
        const std::string& question = m_user.questions.front();
        EXPECT_NE(question.find(c.question), std::string::npos) << question;
        if (c.verified == Verified::OnC) {
            EXPECT_NE(question.find(kC.Fingerprint()), std::string::npos) << question;
            EXPECT_NE(question.find(kA.Fingerprint()), std::string::npos) << question;
        }
        if (c.end == RunEnd::Declined) {
            // Asked before anything was read: nothing backed up, and the refusal is the run's.
            EXPECT_EQ(m_sim.asked.size(), 3u);
            EXPECT_TRUE(result.backupPath.empty());
            EXPECT_EQ(result.fitProblems.size(), 1u);
            EXPECT_EQ(SendStepName(result.stoppedStep),
                      std::string("Identifying the Zone Controller"));
        } else {
            // Verified on this one now: the next run asks nothing.
            const std::optional<Verification> last = LastVerificationOf(folder.Path(), "site");
            ASSERT_TRUE(last);
            EXPECT_TRUE(last->identity.SameController(kA));
        }
    }
}

// Nothing is asked of the controller for a configuration that fails the checks.
TEST_F(ProgrammingRunTest, AConfigurationThatFailsTheChecksAsksNothing) {
    m_settings.splitters = 0;
    CProgrammingRun run(Request(RunKind::Program), m_sim, m_user);
    run.Start();
    ASSERT_TRUE(m_user.verdict);
    EXPECT_EQ(m_user.verdict->end, RunEnd::Check);
    EXPECT_FALSE(m_user.verdict->checkFailures.empty());
    EXPECT_TRUE(m_sim.asked.empty());
}

TEST_F(ProgrammingRunTest, CompareReadsOnlyAndListsTheDifferences) {
    Response other;
    other.options = {0, 11, 1, 5};
    m_sim.held = other.Body();
    CProgrammingRun run(Request(RunKind::Compare), m_sim, m_user);
    run.Start();
    ASSERT_TRUE(m_user.verdict);
    EXPECT_EQ(m_user.verdict->end, RunEnd::Different);
    EXPECT_EQ(
        m_user.verdict->differenceLines,
        std::vector<std::string>{"Silence detection timeout: setup 10 seconds, held 11 seconds"});
    EXPECT_EQ(m_sim.asked.size(), 1u);
    EXPECT_EQ(m_sim.Sent(), 0);
}

// A reporter that asks to stop: before the send nothing went out; after it, the verdict is
// kept and the read-back is not made.
TEST_F(ProgrammingRunTest, AStopRequestEndsTheRunAtItsNextStep) {
    class CStopping : public CNotedReporter {
    public:
        int stopAt = 0;
        int steps = 0;
        void Step(int, int, const char*) override { ++steps; }
        bool StopRequested() override { return steps == stopAt; }
    };
    for (const int stopAt : {2, 5}) {
        SCOPED_TRACE(stopAt);
        CStopping user;
        user.stopAt = stopAt;
        m_sim = CFakeController();
        CProgrammingRun run(Request(RunKind::Program), m_sim, user);
        run.Start();
        ASSERT_TRUE(user.verdict);
        EXPECT_EQ(user.verdict->end, RunEnd::Cancelled);
        EXPECT_EQ(RecordedResult(*user.verdict), stopAt == 5 ? "not read back" : "");
        EXPECT_EQ(m_sim.Sent(), stopAt == 5 ? 1 : 0);
    }
}

} // namespace
