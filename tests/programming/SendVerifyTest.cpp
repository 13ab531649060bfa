/*
 * Runs Send and Verify against a simulated Zone Controller, both when all goes well and with a
 * fault placed at a chosen request. The run has six steps: check the setup, identify the
 * controller, read its configuration, save a backup, send, and read back. The tests check the
 * closing box, the output lines, the backup and its record, what the installation report learns,
 * and the exact requests that arrived. Since identification takes three requests, the fourth is
 * the first read, the fifth the send and the sixth the read back, and the simulator's fault
 * commands count in the same way.
 */
#include "ProgrammingFixture.h"

#include "ConfigSettings.h"
#include "ConnectIdentification.h"
#include "ControllerConfiguration.h"
#include "ControllerFacts.h"
#include "HelpWindow.h"
#include "PxcconfigView.h"
#include "RecordedResults.h"
#include "RequestBodies.h"
#include "SetupBackups.h"
#include "StepProgressDialog.h"
#include "WindowRun.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads bytes written as hexadecimal words with spaces between them, the form of zcsim's lines:
// "00 FD" gives 0 and 253. A word that is not a number makes std::stoul throw.
Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    std::istringstream in(hex);
    std::string word;
    while (in >> word)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    return bytes;
}

// The configuration command a configuration response stands for.
Bytes CommandOfResponse(const std::string& responseLine) {
    // Turns the controller's answer into the command that would program the same configuration, so
    // that a response and a backup file can be compared as bytes of one format.
    Bytes block = FromHex(responseLine.substr(std::string("response ").size()));
    // The decoder expects a length byte in front. The size is taken before the insertion, so the
    // length counts the body without itself.
    block.insert(block.begin(), static_cast<std::uint8_t>(block.size()));
    const std::optional<ControllerConfiguration> held =
        DecodeConfigurationResponse(LinkMessageView{block.data()});
    // An answer that cannot be decoded gives an empty result, which makes the comparison in the
    // calling test fail.
    if (!held)
        return {};
    // Starts from default settings, so nothing from the open setup can slip into the expected
    // bytes.
    const ConfigSettings settings = SettingsFromConfiguration(*held, ConfigSettings{});
    return BuildConfigCommand(settings, ActiveZoneCount(settings));
}

} // namespace

// With nothing to back up, step 4 only says so in the output and the run goes on to send and
// verify as usual.
TEST_F(ProgrammingTest, AnUnprogrammedControllerIsVerifiedWithoutABackup) {
    StartOn({});
    Run(ID_CONTROLLER_SENDVERIFY);
    EXPECT_EQ(WaitForEndBox(), kVerified);
    EXPECT_EQ(m_boxes.Boxes().back().icon, BoxIcon::Information);
    // One box in all: the missing backup is an output line and does not interrupt the user.
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_TRUE(OutputLines().contains("No backup: the Zone Controller was never programmed."));
    // The verdict is an output line too: a saved output keeps it.
    EXPECT_EQ(OutputLines().back(), kVerified);
    EXPECT_TRUE(BackupFiles().empty());
    // The first read is still made, as it is what tells that the controller was never programmed.
    EXPECT_EQ(RequestsBefore(), AfterIdentify({kConfigQuery, kConfigCommand, kConfigQuery}));
    const std::string log = ReadLog();
    EXPECT_NE(log.find("OnControllerSendverify"), std::string::npos);
    EXPECT_NE(log.find(kVerified), std::string::npos);
    EXPECT_EQ(LearnedFromController().lastSend.command, "Send and Verify");
    EXPECT_TRUE(LearnedFromController().lastSend.succeeded);
    EXPECT_EQ(LearnedFromController().lastSend.result, kVerified);
    // The report learns of a successful send with no backup file to name.
    EXPECT_TRUE(LearnedFromController().lastSend.backup.empty());
    // The answers were Send and Verify's own: nothing reached the setup or Get
    // Configuration's boxes.
    EXPECT_FALSE(m_app->Setup()->IsModified());
}

// The backup has to hold what the controller had before the send. The sample and site.pxc differ,
// so a backup taken from the setup or from the read back would not match the first answer.
TEST_F(ProgrammingTest, AProgrammedControllersConfigurationIsBackedUpAsItWasHeld) {
    StartOn({"--programmed"});
    Run(ID_CONTROLLER_SENDVERIFY);
    EXPECT_EQ(WaitForEndBox(), kVerified);
    const std::vector<std::string> files = BackupFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(OutputLines().contains(QString::fromStdString(
        "Backup of the Zone Controller's configuration written: " + files[0])));
    // The installation report names it as the backup before this programming.
    EXPECT_EQ(LearnedFromController().lastSend.backup, files[0]);

    // Read again, the backup gives the controller's first answer, byte for byte, and keeps the
    // open setup's labels.
    std::string firstAnswer;
    // The run receives two configuration answers; the first one is from before the send.
    ASSERT_TRUE(m_sim.WaitForLine("response 00 FD 06 02", CZcsimProcess::kTimeout, &firstAnswer));
    ConfigSettings backedUp;
    std::string reason;
    ASSERT_TRUE(ReadSetupFileSettings(files[0], backedUp, reason)) << reason;
    // Both sides are built by the same function from settings, one from the file and one from the
    // recorded answer.
    EXPECT_EQ(BuildConfigCommand(backedUp, ActiveZoneCount(backedUp)),
              CommandOfResponse(firstAnswer));
    CPxcconfigDoc backup;
    ASSERT_TRUE(backup.OnOpenDocument(files[0]));
    EXPECT_EQ(backup.GetGroupLabel(0), "Lobby");
    EXPECT_EQ(RequestsBefore(), AfterIdentify({kConfigQuery, kConfigCommand, kConfigQuery}));
}

// The setup was verified on one controller and the cable moved to another: Send and Verify
// and Send Configuration ask first, naming both (default No), and No sends nothing; after a
// Yes the setup is the new controller's and nothing more is asked.
TEST_F(ProgrammingTest, ASetupVerifiedOnAnotherControllerIsAskedAboutBeforeItIsSent) {
    CConnectIdentification::SetEnabled(true);
    StartOn({"--programmed"});
    ASSERT_TRUE(
        WaitUntil([this] { return Frame()->Identification()->Current().identity.IsIdentified(); }));
    const std::string first = Frame()->Identification()->Current().identity.Fingerprint();
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    // Changes the serial numbers behind the open connection. The program sees no disconnect and
    // learns of the other controller only when a run identifies it.
    ASSERT_TRUE(m_sim.Command("serial-base 410000"));
    const std::string other = "410001-QR-101_a22dda4b";
    // Ends just before the date of the last verification, which varies. The texts are therefore
    // checked by their beginning and, for the question, by their end.
    const std::string problem =
        "This setup was last verified on another Zone Controller, " + first + ", on ";
    const std::string attached = "; the one attached is " + other + ".";
    m_boxes.SetAnswer([](const BoxRequest&) { return BoxAnswer::No; });

    Run(ID_CONTROLLER_SENDVERIFY);
    const std::string stopped = WaitForEndBox();
    EXPECT_EQ(stopped.rfind("Send and Verify stopped at step 2 of 6, Identifying the Zone "
                            "Controller:\n" +
                                problem,
                            0),
              0u)
        << stopped;
    const std::vector<BoxRequest> boxes = m_boxes.Boxes();
    ASSERT_GE(boxes.size(), 2u);
    // The last box reports the stop and the one before it is the question.
    const BoxRequest& question = boxes[boxes.size() - 2];
    EXPECT_EQ(question.text.rfind(problem, 0), 0u) << question.text;
    EXPECT_TRUE(
        question.text.ends_with(attached + "\nSend it to this Zone Controller all the same?"))
        << question.text;
    EXPECT_EQ(question.buttons, BoxButtons::YesNo);
    EXPECT_TRUE(question.defaultNo);
    // The run told the window who is attached now: Send Configuration asks by it.
    ASSERT_EQ(Frame()->Identification()->Current().identity.Fingerprint(), other);
    // Send Configuration is triggered without Run, so the boxes are counted here. The question
    // comes up within the trigger, and no wait is needed.
    const std::size_t before = m_boxes.Boxes().size();
    Frame()->Command(IDC_SEND_CONFIG)->trigger();
    ASSERT_EQ(m_boxes.Boxes().size(), before + 1);
    // Both commands ask in the same words, the date of the last verification included.
    EXPECT_EQ(m_boxes.Boxes().back().text, question.text);
    EXPECT_TRUE(m_boxes.Boxes().back().defaultNo);
    EXPECT_EQ(OutputLines().back(), "Send Configuration: nothing was sent.");
    // Neither sent anything after the first run's command: identification on connect, the
    // first run, then only the second run's identification.
    std::vector<std::string> expected = AfterIdentify(
        AfterIdentify({kConfigQuery, kConfigCommand, kConfigQuery, kIdentifyQueries[0],
                       kIdentifyQueries[1], kIdentifyQueries[2]}));
    // Twelve requests: three for identification on connect, six of the first run and three of the
    // second. Send Configuration adds none.
    EXPECT_EQ(RequestsBefore(), expected);

    // A controller replaced on site: Yes.
    m_boxes.SetAnswer([](const BoxRequest& box) {
        // Yes goes to this question alone. Any other question would get No and stop the run before
        // its verdict.
        return box.text.rfind("This setup was last verified on another", 0) == 0 ? BoxAnswer::Yes
                                                                                 : BoxAnswer::No;
    });
    Run(ID_CONTROLLER_SENDVERIFY);
    EXPECT_EQ(WaitForEndBox(), kVerified);
    const std::size_t verified = m_boxes.Boxes().size();
    Frame()->Command(IDC_SEND_CONFIG)->trigger();
    // The verified run has recorded the new controller for this setup, so the count right after
    // the trigger is unchanged: no question came up.
    EXPECT_EQ(m_boxes.Boxes().size(), verified);
}

// The simulator accepts the configuration but stores one value differently, which only the read
// back can reveal.
TEST_F(ProgrammingTest, AControllerStoringSomethingElseGetsTheFieldListed) {
    StartOn({"--store-differs", "silence"});
    Run(ID_CONTROLLER_SENDVERIFY);
    const std::string box = WaitForEndBox();
    EXPECT_EQ(box, "The Zone Controller does not hold the configuration sent:\n"
                   "Silence detection timeout: sent 10 seconds, held 11 seconds");
    EXPECT_EQ(m_boxes.Boxes().back().icon, BoxIcon::Stop);
    EXPECT_TRUE(OutputLines().contains(
        "Send and Verify: Silence detection timeout: sent 10 seconds, held 11 seconds"));
    // The installation report tells the check did not hold.
    EXPECT_EQ(LearnedFromController().lastSend.command, "Send and Verify");
    // The send itself was accepted, yet it counts as failed, because success here means that the
    // controller holds what was sent.
    EXPECT_FALSE(LearnedFromController().lastSend.succeeded);
}

// ZoneCode(0, 2) is the third component of Group 91, whose first two already have 1 and 2. Typing
// 1 makes a duplicate.
TEST_F(ProgrammingTest, SendAndVerifyRunsTheChecksOfSendFirst) {
    StartOn({});
    QLineEdit* third = Frame()->GetActiveView()->Controls().ZoneCode(0, 2);
    third->setText("1");
    Run(ID_CONTROLLER_SENDVERIFY);
    // The box about the duplicate already raises the count, so it is the end of the run that makes
    // this the verdict.
    EXPECT_EQ(WaitForEndBox(), kVerified);
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              "Logical Zone Group 91, component 3: Duplicate Zone Code 1 found.\nSetting "
              "component value to its default value of zero.");
    // The field itself is reset, so the form and the controller agree after the send.
    EXPECT_EQ(third->text(), "0");
}

// Codes the installation (two CLASS_A splitters: zones 1-4, splitter codes 71 and 72) has no
// place for are reset with the form's box before anything is sent, as Send resets duplicates.
TEST_F(ProgrammingTest, SendAndVerifyResetsCodesOutsideTheInstallationFirst) {
    // ZoneCode(1, 0) is the first component of Group 92. With splitter codes ending at 72, 73 is
    // the first value past them.
    StartOn({});
    QLineEdit* outside = Frame()->GetActiveView()->Controls().ZoneCode(1, 0);
    outside->setText("73");
    Run(ID_CONTROLLER_SENDVERIFY);
    EXPECT_EQ(WaitForEndBox(), kVerified);
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].text.rfind(
                  "Logical Zone Group 92, component 1: Zone Code 73 is out of range.", 0),
              0u);
    EXPECT_EQ(outside->text(), "0");
}

// Unplugged while the duplicate box is open: nothing went out, so nothing is in doubt.
TEST_F(ProgrammingTest, AControllerGoneBeforeTheSendSaysNothingWasSent) {
    StartOn({});
    Frame()->GetActiveView()->Controls().ZoneCode(0, 2)->setText("1");
    // The box serves as a hook inside the run: it opens during step 1, which lets the test pull
    // the controller away before step 2 looks for it.
    m_boxes.SetAnswer([this](const BoxRequest& box) {
        if (box.text.find("Duplicate Zone Code") != std::string::npos) {
            EXPECT_TRUE(m_sim.Command("unplug"));
            // Waits until the program has noticed, because an unplug still undetected when the box
            // closes could end the run with another message.
            EXPECT_TRUE(WaitUntil([this] {
                return Frame()->PaneText() == QStringLiteral("Zone Controller is NOT connected.");
            }));
        }
        return BoxAnswer::Ok;
    });
    Run(ID_CONTROLLER_SENDVERIFY);
    EXPECT_EQ(WaitForEndBox(), "Send and Verify stopped at step 2 of 6, Identifying the Zone "
                               "Controller:\nThe Zone Controller was not detected.\nNothing "
                               "further was sent to the Zone Controller.");
}

// The report keeps the last verdict of this setup only: a refusal replaces an older
// "Verified", and another setup opened starts with none.
TEST_F(ProgrammingTest, TheReportsVerdictIsTheLastOneOfTheOpenSetup) {
    // First gains a good verdict, then has the next send refused, and last opens another setup,
    // looking at what the report would say after each.
    StartOn({});
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    // The count begins when the command is given, not at the start of the simulator. Request 5 is
    // therefore the send of the second run, although six requests went before.
    ASSERT_TRUE(m_sim.Command("status 5 3"));
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_NE(WaitForEndBox().find("step 5 of 6"), std::string::npos);
    const LearnedSend& refused = LearnedFromController().lastSend;
    EXPECT_FALSE(refused.succeeded);
    // The refusal's own text is kept, without the step it happened in, which only the box names.
    EXPECT_EQ(refused.result, "Zone Controller received bad zone configuration data. Unable to "
                              "program the Zone Controller.");

    ASSERT_TRUE(Frame()->Files().OpenDocumentFile(WriteSetup("other.pxc", "Hall")));
    // A verdict belongs to the setup it was reached with, so none is left once another one is
    // open.
    EXPECT_FALSE(LearnedFromController().hasSend);
}

// One fault and how the run must end with it. The three identification requests come first, so
// request 4 belongs to step 3, request 5 to step 5 and request 6 to step 6. Step 4 writes the
// backup and sends no request.
struct StepFault {
    const char* command; // zcsim's, with the request it hits
    int step;            // 1-based, of 6
    const char* stepName;
    const char* reason;
    // The requests after identification, up to and including the one the fault hits; the test puts
    // the identification queries in front.
    std::vector<std::string> received;
};

// Joins the fixture with the parameter, so that each fault runs as a test of its own with a fresh
// simulator and data folder.
class StepFaultTest : public ProgrammingTest, public ::testing::WithParamInterface<StepFault> {};

TEST_P(StepFaultTest, EndsWithOneBoxNamingTheStepAndSendsNothingAfter) {
    const StepFault& c = GetParam();
    std::error_code ignored;
    StartOn({"--programmed"});
    // Given after StartOn and before the run, so that request 1 is the run's first identification
    // query.
    ASSERT_TRUE(m_sim.Command(c.command));
    Run(ID_CONTROLLER_SENDVERIFY);
    const std::string box = WaitForEndBox();
    // The beginning is enough here, as some reasons are followed by more text before the closing
    // sentence checked below.
    EXPECT_EQ(box.rfind("Send and Verify stopped at step " + std::to_string(c.step) + " of 6, " +
                            c.stepName + ":\n" + c.reason,
                        0),
              0u)
        << box;
    EXPECT_NE(box.find("Nothing further was sent to the Zone Controller."), std::string::npos);
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
    // The first line of the box, which names the step, also goes to the output list.
    EXPECT_TRUE(OutputLines().contains(QString::fromStdString(box.substr(0, box.find('\n')))));
    // Once the configuration went out, the report tells how it ended.
    EXPECT_EQ(LearnedFromController().hasSend, c.step >= 5);
    // Holds for runs that stopped before the send as well: with nothing learned, succeeded stays
    // false.
    EXPECT_FALSE(LearnedFromController().lastSend.succeeded);
    // RequestsBefore works by sending a firmware query that has to reach zcsim, so the controller
    // is plugged in again first.
    if (std::string(c.command).rfind("unplug", 0) == 0) {
        ASSERT_TRUE(m_sim.Command("plug"));
        ASSERT_TRUE(WaitUntil([this] {
            return Frame()->PaneText() == QStringLiteral("Zone Controller is connected.");
        }));
    }
    // Nothing may follow the request that failed: no retry and no later step.
    EXPECT_EQ(RequestsBefore(), AfterIdentify(c.received));
    // The backup's record says what pxcctl's says after the same answers.
    std::vector<std::string> backups;
    // Searches below the whole backups folder, whatever controller the file is under. If the
    // folder was never made, the error code turns that into an empty search.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             CControllerCommands::DataFolder() + "/backups", std::filesystem::directory_options{},
             ignored))
        if (entry.path().extension() == ".pxc")
            backups.push_back(entry.path().string());
    // An empty word means that no backup is expected, as when the first read fails. Otherwise
    // there must be exactly one, and its record must carry this word.
    const std::string recorded = RecordedAfter(c.command);
    ASSERT_EQ(backups.size(), recorded.empty() ? 0u : 1u);
    if (!recorded.empty()) {
        EXPECT_EQ(BackupResultWord(ReadBackupRecord(backups[0])->result), recorded);
    }
}

// "ignore_2" for the case made by "ignore 2".
std::string FaultName(const ::testing::TestParamInfo<StepFault>& info) {
    // Test names may hold only letters, digits and underscores, so "unplug-at 4" becomes
    // "unplug_at_4". The commands differ from one another, and so do the names made from them.
    std::string name = info.param.command;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Nine cases: no answer, a disconnect and an error status, each at requests 4, 5 and 6. The
// reasons show what can be said at each point: at the send, a missing answer leaves the outcome
// unknown, while at the read back the configuration is known to have been accepted.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepFaultTest,
    ::testing::Values(
        StepFault{"ignore 4",
                  3,
                  "Reading the Zone Controller's configuration",
                  "No answer from the Zone Controller to Get Configuration within 3 s.",
                  {kConfigQuery}},
        StepFault{"ignore 5",
                  5,
                  "Sending the configuration",
                  "No answer from the Zone Controller to Send Configuration within 3 s.\nWhether "
                  "the Zone Controller "
                  "took the configuration is not known",
                  {kConfigQuery, kConfigCommand}},
        StepFault{"ignore 6",
                  6,
                  "Reading the configuration back",
                  "No answer from the Zone Controller to Get Configuration within 3 s.\nThe Zone "
                  "Controller accepted "
                  "the configuration; it was not read back.",
                  {kConfigQuery, kConfigCommand, kConfigQuery}},
        StepFault{"unplug-at 4",
                  3,
                  "Reading the Zone Controller's configuration",
                  "The Zone Controller was disconnected.",
                  {kConfigQuery}},
        StepFault{"unplug-at 5",
                  5,
                  "Sending the configuration",
                  "The Zone Controller was disconnected.\nWhether the Zone Controller took the "
                  "configuration is not known",
                  {kConfigQuery, kConfigCommand}},
        StepFault{"unplug-at 6",
                  6,
                  "Reading the configuration back",
                  "The Zone Controller was disconnected.\nThe Zone Controller accepted the "
                  "configuration; it was not read back.",
                  {kConfigQuery, kConfigCommand, kConfigQuery}},
        // The controller's own status at each step, decided as pxcctl decides it.
        StepFault{"status 4 11",
                  3,
                  "Reading the Zone Controller's configuration",
                  "The Zone Controller failed to read its stored configuration.",
                  {kConfigQuery}},
        StepFault{"status 5 3",
                  5,
                  "Sending the configuration",
                  "Zone Controller received bad zone configuration data. Unable to program the "
                  "Zone Controller.",
                  {kConfigQuery, kConfigCommand}},
        StepFault{"status 6 4",
                  6,
                  "Reading the configuration back",
                  "The Zone Controller detected an audio class of wiring mismatch with its "
                  "configuration.\nThe Zone Controller accepted the configuration; it was not "
                  "read back.",
                  {kConfigQuery, kConfigCommand, kConfigQuery}}),
    FaultName);

// The status that ends the run at the read back, as in the case "status 6 4", does not end it at
// the first read. There the configuration still came with the answer, so it is saved and the
// problem goes to the output.
TEST_F(ProgrammingTest, AConfigurationHeldWithAProblemIsBackedUpAsItIsAndTheSendGoesOn) {
    StartOn({"--programmed"});
    ASSERT_TRUE(m_sim.Command("status 4 4"));
    Run(ID_CONTROLLER_SENDVERIFY);
    EXPECT_EQ(WaitForEndBox(), kVerified);
    EXPECT_TRUE(OutputLines().contains("The Zone Controller detected an audio class of wiring "
                                       "mismatch with its configuration. Its configuration is "
                                       "backed up as it is."));
    EXPECT_EQ(BackupFiles().size(), 1u);
}

TEST_F(ProgrammingTest, ABackupThatCannotBeWrittenStopsBeforeAnythingIsSent) {
    StartOn({"--programmed"});
    std::filesystem::create_directories(CControllerCommands::DataFolder());
    // A plain file takes the name of the folder, so no folder can be made there. The stream is a
    // temporary and is closed at the end of the statement, before the run starts.
    std::ofstream(CControllerCommands::DataFolder() + "/backups") << "not a folder";
    Run(ID_CONTROLLER_SENDVERIFY);
    const std::string box = WaitForEndBox();
    // The compared text stops at the colon, after which comes a reason that may depend on the
    // system.
    EXPECT_EQ(box.rfind("Send and Verify stopped at step 4 of 6, Saving a backup:\nThe backup "
                        "could not be written in " +
                            BackupFolder() + ": ",
                        0),
              0u)
        << box;
    // The configuration had been read but not sent: without a backup on disk, the old
    // configuration must not be overwritten.
    EXPECT_EQ(RequestsBefore(), AfterIdentify({kConfigQuery}));
}

TEST_F(ProgrammingTest, ANotDetectedControllerStopsTheFirstStep) {
    StartOn({});
    ASSERT_TRUE(m_sim.Command("unplug"));
    // The run is started only once the program itself knows that the controller is gone.
    ASSERT_TRUE(WaitUntil([this] {
        return Frame()->PaneText() == QStringLiteral("Zone Controller is NOT connected.");
    }));
    Run(ID_CONTROLLER_SENDVERIFY);
    // Step 1 checks the setup and needs no controller, so the stop is reported at step 2, the
    // first that does.
    EXPECT_EQ(WaitForEndBox(),
              "Send and Verify stopped at step 2 of 6, Identifying the Zone Controller:\nThe "
              "Zone Controller was not detected.\nNothing further was sent to the Zone "
              "Controller.");
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
}

TEST_F(ProgrammingTest, CancelStopsBeforeTheNextStep) {
    StartOn({"--programmed"});
    Run(ID_CONTROLLER_SENDVERIFY);
    // The progress dialog is there as soon as Run returns, so it can be fetched without waiting.
    CStepProgressDialog* progress = Commands()->Progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    ASSERT_TRUE(WaitUntil([progress] {
        return progress->StepText() == "Step 3 of 6: Reading the Zone Controller's configuration";
    }));
    // Pressed while the read's answer is awaited: the step ends, the next does not start.
    progress->reject();
    // The message names the step that did not start, not the one during which Cancel was pressed.
    EXPECT_EQ(WaitForEndBox(), "Send and Verify was cancelled before step 4 of 6, Saving a "
                               "backup.\nNothing was sent to the Zone Controller.");
    EXPECT_TRUE(BackupFiles().empty());
    // The read had already gone out when Cancel was pressed; the send never followed.
    EXPECT_EQ(RequestsBefore(), AfterIdentify({kConfigQuery}));
}

// From the send on, a cancelled run could only leave the result unchecked.
TEST_F(ProgrammingTest, CancelIsRefusedFromTheSendOn) {
    // Ignoring a request keeps its step waiting for the full 3 s, which gives the test time to
    // press Cancel in the middle of it.
    const struct {
        const char* ignored;
        const char* step;
    } cases[] = {{"ignore 5", "Sending the configuration"},
                 {"ignore 6", "Reading the configuration back"}};
    StartOn({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(m_sim.Command(c.ignored));
        Run(ID_CONTROLLER_SENDVERIFY);
        // Progress may be null at the time of a check, so it is tested before its text is read.
        ASSERT_TRUE(WaitUntil([this, &c] {
            return Commands()->Progress() && Commands()->Progress()->StepText().endsWith(c.step);
        }));
        CStepProgressDialog* progress = Commands()->Progress();
        progress->reject();
        // The press is not stored for later either: the dialog stays open and the run goes on to
        // its own end.
        EXPECT_FALSE(progress->IsCancelRequested());
        EXPECT_TRUE(progress->isVisible());
        // The step ends because its time runs out. This also waits for the run to finish, so the
        // next case starts from an idle window.
        EXPECT_NE(WaitForEndBox().find("within 3 s."), std::string::npos);
    }
}

// The answer is held back for 3600 ms against the 3 s a step waits, so it arrives about 600 ms
// after the command has given up.
TEST_F(ProgrammingTest, AnAnswerAfterItsTimeReachesNeitherTheSetupNorGetConfiguration) {
    StartOn({"--programmed", "--split-delay", "3600"});
    ASSERT_TRUE(m_sim.Command("split 1"));
    // Compare's one request is the configuration query.
    Run(ID_CONTROLLER_COMPARE);
    EXPECT_NE(WaitForEndBox().find("step 1 of 1"), std::string::npos);
    // The box comes first and the late answer after it, so the output line needs a wait of its
    // own.
    ASSERT_TRUE(WaitUntil([this] {
        return OutputLines().contains(
            "A late answer of the Zone Controller to Get Configuration was not used.");
    }));
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_FALSE(m_app->Setup()->IsModified());
    // The setup has 1 minute and the controller's sample 5, so a 5 here would mean that the late
    // answer had been taken into the setup.
    EXPECT_EQ(m_app->Setup()->GetMaxPagingDuration(), 1);
}

// The answer to a plain Send Configuration comes while Send and Verify or Compare waits for
// its own: it is said in the output list, and its box, whose reader would hold the run's
// answer up behind it, is not shown. The run takes its own answer at once.
TEST_F(ProgrammingTest, AnAnswerToAnEarlierCommandDuringARunIsSaidAsALateOne) {
    const char* const programmed = "Zone Controller was successfully programmed.";
    // Both commands are tried because they end differently: Compare with a dialog, Send and Verify
    // with a box.
    const struct {
        int command;
        const char* name;
    } runs[] = {{ID_CONTROLLER_COMPARE, "Compare with Zone Controller"},
                {ID_CONTROLLER_SENDVERIFY, "Send and Verify"}};
    StartOn({"--programmed", "--split-delay", "700"});
    // A user who reads a box takes a while over it; the event loop runs meanwhile.
    m_boxes.SetAnswer([programmed](const BoxRequest& box) {
        // The condition is never true, so this spends the whole answer time and half a second more
        // while events are handled. Were the box shown, the run's own answer would come too late
        // and the checks below would find "No answer".
        if (box.text == programmed)
            WaitUntil([] { return false; }, int(kAnswerTime.count()) + 500);
        return FirstButton(box.buttons);
    });
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // Each pass checks the texts and the count of its own boxes, so those of the pass before
        // are dropped.
        m_boxes.Clear();
        // Delays the next request only, which is the plain Send Configuration; the run's own
        // requests are answered normally.
        ASSERT_TRUE(m_sim.Command("split 1"));
        Frame()->Command(IDC_SEND_CONFIG)->trigger();
        // The run starts only after zcsim has the command, so that the delayed answer falls into
        // the run.
        ASSERT_TRUE(m_sim.WaitForLine(kConfigCommand));
        Run(run.command);
        if (run.command == ID_CONTROLLER_COMPARE) {
            // Ends on either outcome: the dialog of a good Compare, or a command that is over
            // without one. In the second case the next line fails at once and shows the last box.
            ASSERT_TRUE(
                WaitUntil([this] { return Commands()->OpenDialog() || !Commands()->IsBusy(); }));
            ASSERT_NE(Commands()->OpenDialog(), nullptr) << m_boxes.Texts().back();
            Commands()->OpenDialog()->reject();
            ASSERT_TRUE(WaitUntil([this] { return !Commands()->IsBusy(); }));
        } else {
            EXPECT_EQ(WaitForEndBox(), kVerified);
        }
        EXPECT_EQ(m_boxes.Count(programmed), 0);
        for (const std::string& text : m_boxes.Texts())
            EXPECT_EQ(text.find("No answer"), std::string::npos) << text;
        EXPECT_TRUE(OutputLines().contains(QStringLiteral("a late answer to Send Configuration: ") +
                                           programmed));
    }
}

// A step that gave up must not leave the program treating the next configuration answer as late.
TEST_F(ProgrammingTest, GetConfigurationAfterAStepRanOutOfTimeWorksAsBefore) {
    StartOn({"--programmed"});
    // Request 4 is the read in step 3. It is ignored for good, so no late answer is on its way
    // when Get Configuration asks.
    ASSERT_TRUE(m_sim.Command("ignore 4"));
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_NE(WaitForEndBox().find("step 3 of 6"), std::string::npos);
    // Its answer is Get Configuration's, not the late one of the step before.
    Frame()->Command(IDC_GET_CONFIG)->trigger();
    ASSERT_TRUE(WaitUntil([this] {
        return m_boxes.Count("Successfully downloaded configuration from the Zone Controller.") ==
               1;
    }));
    EXPECT_EQ(OutputLines().back(),
              "Successfully downloaded configuration from the Zone Controller.");
    // 5 minutes is the value of the controller's sample and the setup had 1, so the answer did
    // reach the setup this time.
    EXPECT_EQ(m_app->Setup()->GetMaxPagingDuration(), 5);
}

TEST_F(ProgrammingTest, TheControllerMenuShowsPromptsLogsSelectionsAndHasItsHelpPage) {
    StartOn({});
    QMenu* menu = nullptr;
    for (QAction* top : Frame()->menuBar()->actions())
        if (top->text() == "&Controller")
            menu = top->menu();
    ASSERT_NE(menu, nullptr);
    // The entries in the order the menu must show them; the loop below compares them by position.
    const struct {
        int id;
        const char* text;
        const char* prompt;
    } commands[] = {
        {ID_CONTROLLER_SENDVERIFY, "Send and &Verify",
         "Back up the Zone Controller's configuration, send this setup and check that the "
         "controller holds it"},
        {ID_CONTROLLER_COMPARE, "&Compare with Zone Controller",
         "Show where this setup and the Zone Controller's configuration differ"},
        {ID_CONTROLLER_RESTORE, "&Restore Backup...",
         "Send a backup of the Zone Controller's configuration back to it"},
        {ID_CONTROLLER_BACKUPS_FOLDER, "Open &Backups Folder",
         "Show this setup's backups in the file manager"},
    };
    // The menu is really opened, so that highlighting an entry takes the same path as it does for
    // a user.
    menu->popup(Frame()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
    QList<QAction*> entries = menu->actions();
    // Separators are actions too and would shift the positions.
    entries.removeIf([](const QAction* action) { return action->isSeparator(); });
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(std::size(commands)));
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        QAction* action = entries[static_cast<int>(i)];
        // The menu must hold the very action that Command returns, since that is the one the other
        // tests trigger.
        EXPECT_EQ(action, Frame()->Command(commands[i].id));
        EXPECT_EQ(action->text(), commands[i].text);
        // Highlights the entry without starting the command, which is enough to show its prompt
        // and to write the log line.
        menu->setActiveAction(action);
        EXPECT_EQ(Frame()->PaneText(), commands[i].prompt);
        EXPECT_TRUE(CHelpWindow::PageForContext(HID_BASE_COMMAND + commands[i].id)
                        .startsWith("programming.html#"));
        // The line break ends the number, so that an ID cannot be found inside a longer one, as
        // 123 would be in 1234.
        EXPECT_NE(ReadLog().find("Menu Select ID: " + std::to_string(commands[i].id) + "\n"),
                  std::string::npos);
    }
    menu->hide();
}

// The focus is in a text field, where a plain V would be typed. The shortcut must start the run
// and leave the label empty.
TEST_F(ProgrammingTest, CtrlAltVStartsSendAndVerifyFromAnyField) {
    StartOn({});
    QLineEdit* label = Frame()->GetActiveView()->Controls().labels[2];
    label->setFocus();
    QTest::keyClick(label, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(WaitForEndBox(), kVerified);
    EXPECT_EQ(label->text(), "");
}

// A configuration the link received before Send and Verify asked (here one of a controller
// that has been cleared since) is not what the controller holds: no backup is made from it.
TEST_F(ProgrammingTest, AnAnswerReceivedBeforeTheRequestIsNotTaken) {
    StartOn({"--programmed"});
    // Compare is used to obtain a real configuration answer from the simulator, which is then
    // replayed once the controller has been cleared.
    Run(ID_CONTROLLER_COMPARE);
    ASSERT_TRUE(WaitUntil([this] { return Commands()->OpenDialog() != nullptr; }));
    Commands()->OpenDialog()->reject();
    ASSERT_TRUE(WaitUntil([this] { return !Commands()->IsBusy(); }));
    std::string earlier;
    ASSERT_TRUE(m_sim.WaitForLine("response 00 FD 06 02", CZcsimProcess::kTimeout, &earlier));
    ASSERT_TRUE(m_sim.Command("unprogram"));
    // Sends the recorded bytes again without a request, with the leading word removed, so the
    // program receives a valid answer that nobody asked for.
    ASSERT_TRUE(m_sim.Command("frame " + earlier.substr(std::string("response ").size())));
    // The link queues it within a few periods; the event loop does not run to dispatch it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    // The old answer is still queued when the run begins. The run has to pass over it and wait for
    // the answer to its own request.
    Run(ID_CONTROLLER_SENDVERIFY);
    EXPECT_EQ(WaitForEndBox(), kVerified);
    // The replayed answer holds a full configuration, so taking it would have produced a backup
    // file.
    EXPECT_TRUE(BackupFiles().empty());
    EXPECT_TRUE(OutputLines().contains("No backup: the Zone Controller was never programmed."));
    EXPECT_TRUE(OutputLines().contains(
        "An earlier answer of the Zone Controller to Get Configuration was not used."));
}

// Lines built from file-system names (the backup's path holds the setup's name) show them as
// the file system has them; a line of the controller's 8-bit text keeps the bytes it sent.
TEST_F(ProgrammingTest, OutputLinesShowNonAsciiNamesAndKeepTheControllersBytes) {
    // Repeats the steps of StartOn by hand, because that function always opens site.pxc and this
    // test needs another file name.
    ASSERT_TRUE(m_sim.Start({"--programmed"}));
    qputenv("PXCCONFIG_PORT", QByteArray::fromStdString(m_sim.LinkPath()));
    const QString name = QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC Z\xC3\xBCrich"); // 東京 Zürich
    ASSERT_TRUE(Start({WriteSetup(name + ".pxc", "Lobby")}));
    ASSERT_TRUE(WaitUntil(
        [this] { return Frame()->PaneText() == QStringLiteral("Zone Controller is connected."); }));
    Run(ID_CONTROLLER_SENDVERIFY);
    EXPECT_EQ(WaitForEndBox(), kVerified);
    // Filed under the controller the run identified.
    const std::string folder = CControllerCommands::DataFolder() + "/backups/" +
                               QFile::encodeName(name).toStdString() + "/" +
                               Frame()->Identification()->Current().identity.Fingerprint();
    // The path is built here since BackupFolder is tied to the setup named site. encodeName gives
    // the bytes under which the file system knows the name.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    std::string backup;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".pxc")
            backup = entry.path().string();
    const std::string line = "Backup of the Zone Controller's configuration written: " + backup;
    // The path's bytes are read as UTF-8 here, whereas the controller's line below is read as
    // Latin-1, one byte for each character.
    EXPECT_TRUE(OutputLines().contains(QString::fromUtf8(line)))
        << OutputLines().join('\n').toStdString();

    // Written in two pieces because the letter c is a hexadecimal digit: in one piece, the escape
    // would run on past FC and take it in.
    const std::string kitchen = "K\xFC"
                                "che ready";
    ASSERT_TRUE(m_sim.Command("diag " + kitchen));
    ASSERT_TRUE(WaitUntil([&] { return OutputLines().contains(QString::fromLatin1(kitchen)); }));
    const std::string log = ReadLog();
    // The log keeps both lines as the bytes they came in, one in UTF-8 and the other in the
    // controller's 8-bit text, with no conversion between them.
    EXPECT_NE(log.find("-> : " + line + "\n"), std::string::npos);
    EXPECT_NE(log.find("-> : " + kitchen + "\n"), std::string::npos);
}
