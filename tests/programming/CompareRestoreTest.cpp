/*
 * Drives the window's Compare and Restore commands against a simulated Zone Controller and checks
 * what the user sees and what went over the link. A test starts the simulator with StartOn,
 * triggers a command with Run, then waits either for the command's dialog or for its closing box
 * before it looks at anything. Difference tables are flattened to rows of text and held against
 * one list of expected fields, with the two value columns swapped where a backup stands on the
 * left. RequestsBefore sends a query of its own, so it comes after the steps whose traffic is
 * checked.
 */
#include "ProgrammingFixture.h"

#include "ConnectIdentification.h"
#include "ControllerNames.h"
#include "SetupBackups.h"

#include "CompareDialog.h"
#include "DifferencesView.h"
#include "PxcconfigView.h"
#include "RestoreDialog.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Takes the three columns of each top-level item in the order the table shows them, so comparing
// the result with expected rows checks the order as well as the values.
Rows RowsOf(const CDifferencesView* view) {
    Rows rows;
    const QTreeWidget* table = view->Table();
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = table->topLevelItem(i);
        rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(),
                        item->text(2).toStdString()});
    }
    return rows;
}

// What site.pxc and the sample configuration of zcsim --programmed differ in.
const Rows kSiteAgainstSample = {
    {"Group 91, zone 2", "2", "0"},
    {"Group 92, zone 1", "0", "2"},
    {"Group 93, zone 1", "0", "3"},
    {"Group 94, zone 1", "0", "4"},
    {"Background music, zone 1", "off", "on"},
    {"Maximum paging duration", "1 minute", "5 minutes"},
};

// Adds to the fixture a way to wait for a command that ends in a dialog; WaitForEndBox serves
// those that end in a box.
class CompareRestoreTest : public ProgrammingTest {
protected:
    // The dialog shown now (a closed one may still be on its way out).
    template <typename D> D* WaitForDialog() {
        // qobject_cast gives null both when no dialog is open and when the open one is of another
        // type, so the wait goes on in either case.
        const auto shown = [this] {
            auto* dialog = qobject_cast<D*>(Commands()->OpenDialog());
            return dialog && dialog->isVisible() ? dialog : nullptr;
        };
        // A timeout is recorded as a failure but does not leave the function, which may return
        // null. That is why callers follow with ASSERT_NE before they use the pointer.
        EXPECT_TRUE(WaitUntil([&shown] { return shown() != nullptr; }));
        return shown();
    }
};

} // namespace

// The simulator holds its sample configuration while the window has site.pxc open. Compare must
// show the six differing fields and leave the form, the setup and the controller as they were.
TEST_F(CompareRestoreTest, CompareListsWhatDiffersAndChangesNothing) {
    StartOn({"--programmed"});
    Run(ID_CONTROLLER_COMPARE);
    auto* dialog = WaitForDialog<CCompareDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Differences()->Summary(), "6 fields differ:");
    EXPECT_EQ(RowsOf(dialog->Differences()), kSiteAgainstSample);
    const QTreeWidgetItem* header = dialog->Differences()->Table()->headerItem();
    EXPECT_EQ(header->text(1), "This setup");
    EXPECT_EQ(header->text(2), "Zone Controller");
    dialog->reject();
    // A Compare that finds an answer reports in its dialog alone; a box here would mean that the
    // read failed.
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_app->Setup()->IsModified());
    // Indexes count from 0: ZoneCode(0, 1) is Group 91, zone 2. The setup has 2 there and the
    // controller 0, so a 0 in the field would mean the answer had been written into the form.
    EXPECT_EQ(Frame()->GetActiveView()->Controls().ZoneCode(0, 1)->text(), "2");
    // Compare asks for the configuration and nothing else: unlike Send and Verify it does not put
    // the three identification queries in front.
    EXPECT_EQ(RequestsBefore(), std::vector<std::string>{kConfigQuery});
    EXPECT_NE(ReadLog().find("OnControllerCompare"), std::string::npos);
}

// Send and Verify first brings both sides to the same state, so the first Compare has nothing to
// list and the second can list just the one field typed in between.
TEST_F(CompareRestoreTest, CompareAfterSendAndVerifyFindsTheSetupAndThenTheFormsChange) {
    StartOn({});
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    Run(ID_CONTROLLER_COMPARE);
    auto* same = WaitForDialog<CCompareDialog>();
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->Differences()->Summary(), "The Zone Controller holds this setup.");
    EXPECT_FALSE(same->Differences()->Table()->isVisible());
    same->reject();
    // The first Compare is busy until its dialog is done with, so its end is awaited before the
    // form is changed and the command is run again.
    ASSERT_TRUE(WaitUntil([this] { return !Commands()->IsBusy(); }));

    // What Send would send is compared: the form's codes, as typed.
    Frame()->GetActiveView()->Controls().ZoneCode(2, 4)->setText("3");
    Run(ID_CONTROLLER_COMPARE);
    auto* different = WaitForDialog<CCompareDialog>();
    ASSERT_NE(different, nullptr);
    // ZoneCode(2, 4) is the third group and the fifth zone, 91 + 2 = 93 and 4 + 1 = 5. The 3 was
    // typed but never saved, which shows that the form is read and not the file.
    EXPECT_EQ(RowsOf(different->Differences()), (Rows{{"Group 93, zone 5", "3", "0"}}));
}

// With no configuration to set against the setup, the command ends with an information box in
// place of the dialog, so the test waits for the box.
TEST_F(CompareRestoreTest, CompareWithANeverProgrammedControllerSaysSoInPlainWords) {
    StartOn({});
    Run(ID_CONTROLLER_COMPARE);
    EXPECT_EQ(WaitForEndBox(), "The Zone Controller was never programmed: it holds no "
                               "configuration to compare with this setup.");
    EXPECT_EQ(m_boxes.Boxes().back().icon, BoxIcon::Information);
    EXPECT_EQ(Commands()->OpenDialog(), nullptr);
}

// Runs the full round trip: Send and Verify replaces the sample and keeps it as a backup, Restore
// sends that backup, and the controller's last answer must equal its first.
TEST_F(CompareRestoreTest, RestoreSendsTheChosenBackupBackWithTheStepsOfSendAndVerify) {
    StartOn({"--programmed"});
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    ASSERT_EQ(BackupFiles().size(), 1u);
    std::string sample;
    // Send and Verify reads the configuration before and after it sends. The first matching line
    // is therefore the sample, as held before the setup replaced it.
    ASSERT_TRUE(m_sim.WaitForLine("response 00 FD 06 02", CZcsimProcess::kTimeout, &sample));

    Run(ID_CONTROLLER_RESTORE);
    auto* dialog = WaitForDialog<CRestoreDialog>();
    ASSERT_NE(dialog, nullptr);
    // One backup, its row chosen (under this controller's group when it was identified).
    QTreeWidgetItem* row = dialog->Table()->currentItem();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(CRestoreDialog::kSetup), "site");
    EXPECT_EQ(row->text(CRestoreDialog::kAfter), "sent and verified");
    // The backup holds what the controller held before; the controller holds the setup now.
    Rows expected;
    // The expected list has the setup on the left and the controller on the right. Now the backup
    // with the sample is on the left and the controller holds the setup, so the values change
    // places: {"2", "0"} for Group 91, zone 2 becomes {"0", "2"}.
    for (const auto& row : kSiteAgainstSample)
        expected.push_back({row[0], row[2], row[1]});
    EXPECT_EQ(RowsOf(dialog->Differences()), expected);
    EXPECT_EQ(dialog->Differences()->Table()->headerItem()->text(1), "Backup");
    dialog->RestoreButton()->click();

    // Run counted the boxes before the dialog opened, so the Yes/No question already exceeds that
    // count. It is the wait for the command to be no longer busy that makes this the verdict and
    // not the question.
    EXPECT_EQ(WaitForEndBox(), kVerified);
    const std::vector<BoxRequest> boxes = m_boxes.Boxes();
    ASSERT_GE(boxes.size(), 2u);
    // The verdict is the last box, so the question that came before the run is the one before it.
    EXPECT_EQ(boxes[boxes.size() - 2].buttons, BoxButtons::YesNo);
    EXPECT_NE(boxes[boxes.size() - 2].text.find("Send the backup of "), std::string::npos);
    // What the controller held at first is what it holds again; the restore made a backup too.
    std::string restored;
    // Walks through the later configuration answers until none comes for 500 ms, which leaves the
    // last one in restored: the read back at the end of the restore.
    while (m_sim.WaitForLine("response 00 FD 06 02", std::chrono::milliseconds(500), &restored)) {
    }
    EXPECT_EQ(restored, sample);
    EXPECT_EQ(BackupFiles().size(), 2u);
    // Send and Verify, the read for the list, then the restore's own run.
    std::vector<std::string> requests = AfterIdentify({kConfigQuery, kConfigCommand, kConfigQuery});
    // Opening the Restore dialog reads the controller once, without identifying it, to work out
    // the differences.
    requests.push_back(kConfigQuery);
    const std::vector<std::string> restore =
        AfterIdentify({kConfigQuery, kConfigCommand, kConfigQuery});
    // In order this makes 13 requests: 6 of Send and Verify, 1 for the dialog, and 6 of the
    // restore, which identifies, reads, sends and reads back by itself.
    requests.insert(requests.end(), restore.begin(), restore.end());
    EXPECT_EQ(RequestsBefore(), requests);
}

// Declining the question must leave the dialog open for another choice and send no configuration.
TEST_F(CompareRestoreTest, RestoreAnsweredNoSendsNothing) {
    StartOn({"--programmed"});
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    // Set only after Send and Verify has ended, so that its run is not affected by the answer.
    m_boxes.SetAnswer([](const BoxRequest&) { return BoxAnswer::No; });
    Run(ID_CONTROLLER_RESTORE);
    auto* dialog = WaitForDialog<CRestoreDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->RestoreButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
    // The last query is the dialog's own read. A restore that had started would have added
    // identification queries after it.
    EXPECT_EQ(RequestsBefore(),
              AfterIdentify({kConfigQuery, kConfigCommand, kConfigQuery, kConfigQuery}));
}

// With the controller identified on connect: its own backups first under its name, then
// another controller's under a heading that cannot be chosen; the table read by its headings,
// sorted by one, and a backup compared with another of the same controller; restoring
// another controller's backup warns, naming both, and No sends nothing.
TEST_F(CompareRestoreTest, RestoreListsThisControllersBackupsFirstAndWarnsOfAnothers) {
    // Switched on before StartOn, because identification happens when the program connects.
    CConnectIdentification::SetEnabled(true);
    StartOn({"--programmed"});
    // StartOn returns once the pane says connected, which can be before the identification queries
    // are answered. The fingerprint is needed below, so the wait goes on until the identity is
    // known.
    ASSERT_TRUE(
        WaitUntil([this] { return Frame()->Identification()->Current().identity.IsIdentified(); }));
    const ControllerIdentity attached = Frame()->Identification()->Current().identity;
    std::string reason;
    // Names are kept as 8-bit text, where the byte EF is the letter that the window shows as
    // U+00EF. The warning box further down is compared in the 8-bit form, the table in the other.
    ASSERT_TRUE(CControllerNames(CControllerCommands::DataFolder())
                    .SetName(attached, "North w\xEFng", reason))
        << reason;
    // The first backup holds zcsim's sample.
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    ASSERT_EQ(BackupFiles().size(), 1u);
    // Makes a backup without a run: Write files an empty one under the controller's fingerprint
    // and gives its path, then site.pxc is copied over it and a record marked as verified is
    // added.
    const auto backUp = [&](const ControllerIdentity& controller, std::chrono::hours age) {
        const std::string path =
            CSetupBackups(CControllerCommands::DataFolder(), "site")
                .Write(std::vector<std::uint8_t>(), 0, controller.Fingerprint(), reason);
        EXPECT_FALSE(path.empty()) << reason;
        std::filesystem::copy_file(m_site.toStdString(), path,
                                   std::filesystem::copy_options::overwrite_existing);
        // Set after the copy, which would otherwise leave the file with the time of copying. A
        // negative age gives a time in the future.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
        BackupRecord record = NewBackupRecord(controller, "site", "pxcctl", 0);
        record.result = BackupResult::Verified;
        EXPECT_TRUE(WriteBackupRecord(path, record, reason)) << reason;
    };
    // A later one of this controller holding the setup, and another installation's, earlier.
    ControllerIdentity other;
    other.serials = {"410001-QR-101", "410002-QR-102"};
    // now - (-1 h) is one hour ahead, so this backup is newer than the one Send and Verify made a
    // moment ago. The next one is put an hour back.
    backUp(attached, std::chrono::hours(-1));
    backUp(other, std::chrono::hours(1));

    m_boxes.SetAnswer([](const BoxRequest&) { return BoxAnswer::No; });
    Run(ID_CONTROLLER_RESTORE);
    auto* dialog = WaitForDialog<CRestoreDialog>();
    ASSERT_NE(dialog, nullptr);
    QTreeWidget* table = dialog->Table();
    // Goes through the accessibility interface to see what a screen reader is given: the table's
    // name and its column headings.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), "Backups");
    ASSERT_NE(reader->tableInterface(), nullptr);
    QStringList headings;
    for (int column = 0; column < reader->tableInterface()->columnCount(); ++column)
        headings << reader->tableInterface()->columnDescription(column);
    EXPECT_EQ(headings, (QStringList{"Taken", "Setup", "Controller", "After the backup was taken",
                                     "Differences from the controller"}));
    // Every column in view where the screen has room; never wider than the screen.
    const int room = dialog->screen()->availableGeometry().width();
    // The dialog must fit all columns or come within 40 pixels of the screen. With columns of 700
    // on a screen of 1920 it needs 700; with columns of 2000 it needs 1880.
    EXPECT_GE(dialog->width(), std::min(table->header()->length(), room - 40));
    EXPECT_LE(dialog->width(), room);

    const QString named =
        QStringLiteral("North w\u00efng (%1)").arg(QString::fromStdString(attached.Fingerprint()));
    ASSERT_EQ(table->topLevelItemCount(), 2);
    QTreeWidgetItem* mine = table->topLevelItem(0);
    QTreeWidgetItem* others = table->topLevelItem(1);
    EXPECT_EQ(mine->text(0), "This Zone Controller: " + named);
    ASSERT_EQ(mine->childCount(), 2);
    // The newest backup of the attached controller is chosen from the start, not the first row of
    // the tree, which is a heading.
    EXPECT_EQ(table->currentItem(), mine->child(0));
    EXPECT_EQ(mine->child(0)->text(CRestoreDialog::kController), named);
    EXPECT_EQ(mine->child(0)->text(CRestoreDialog::kDifferences),
              QStringLiteral("none: held by the controller"));
    // Send and Verify's: the controller holds what it sent, not the backup of before.
    QTreeWidgetItem* before = mine->child(1);
    EXPECT_EQ(before->text(CRestoreDialog::kSetup), "site");
    EXPECT_EQ(before->text(CRestoreDialog::kAfter), "sent and verified");
    // This backup holds the sample and the controller now holds site.pxc, so the count is that of
    // the six rows in kSiteAgainstSample.
    EXPECT_EQ(before->text(CRestoreDialog::kDifferences), QStringLiteral("6 fields"));
    EXPECT_EQ(others->text(0), QStringLiteral("Other controllers"));
    EXPECT_FALSE(others->flags() & Qt::ItemIsSelectable);
    ASSERT_EQ(others->childCount(), 1);
    EXPECT_EQ(others->child(0)->text(CRestoreDialog::kController).toStdString(),
              other.Fingerprint());
    // Sorted by the differences, the groups stay as they are.
    table->sortByColumn(CRestoreDialog::kDifferences, Qt::DescendingOrder);
    // Descending order puts "6 fields" above "none: held by the controller", so the item that was
    // second in its group is now first. Sorting works within a group and never moves the headings.
    EXPECT_EQ(table->topLevelItem(0), mine);
    EXPECT_EQ(mine->child(0), before);

    // The older backup against the newer one: what that Send and Verify changed.
    table->setCurrentItem(before);
    // Entry 0 compares with the controller and entry 1 with the other backup of the same
    // controller; another controller's backup is not offered.
    ASSERT_EQ(dialog->CompareWith()->count(), 2);
    dialog->CompareWith()->setCurrentIndex(1);
    EXPECT_EQ(dialog->Differences()->Table()->headerItem()->text(2), "Other backup");
    Rows expected;
    // The older backup with the sample is on the left and the newer one with site.pxc on the
    // right, so the values are swapped again.
    for (const auto& row : kSiteAgainstSample)
        expected.push_back({row[0], row[2], row[1]});
    EXPECT_EQ(RowsOf(dialog->Differences()), expected);
    dialog->CompareWith()->setCurrentIndex(0);
    EXPECT_EQ(dialog->Differences()->Table()->headerItem()->text(2), "Zone Controller");

    table->setCurrentItem(others->child(0));
    // This controller has a single backup, so comparing with the attached controller is all that
    // is left.
    ASSERT_EQ(dialog->CompareWith()->count(), 1);
    // Counts the configuration commands zcsim has received. The lines carry the whole
    // configuration after these bytes, so only their beginning is compared.
    const auto commands = [this] {
        const std::vector<std::string> lines = m_sim.Lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind(kConfigCommand, 0) == 0;
        });
    };
    // Send and Verify has already sent one configuration, so the check is that the count does not
    // grow, not that it is zero.
    const auto sent = commands();
    dialog->RestoreButton()->click();
    const BoxRequest box = m_boxes.Boxes().back();
    EXPECT_EQ(box.icon, BoxIcon::Exclamation);
    EXPECT_EQ(box.buttons, BoxButtons::YesNo);
    EXPECT_TRUE(box.defaultNo);
    // Only the beginning is compared, since the question goes on with details of the chosen
    // backup.
    EXPECT_EQ(box.text.rfind("This backup was read from another Zone Controller (" +
                                 other.Fingerprint() +
                                 "), not from the one attached (North w\xEFng (" +
                                 attached.Fingerprint() + ")).\nSend the backup of ",
                             0),
              0u)
        << box.text;
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
    // Nothing was unplugged, so this is not a reconnect: it has zcsim take one more command before
    // its lines are counted again.
    ASSERT_TRUE(m_sim.Command("plug"));
    EXPECT_EQ(commands(), sent);
}

TEST_F(CompareRestoreTest, RestoreWithoutBackupsSaysHowToMakeOne) {
    StartOn({"--programmed"});
    Run(ID_CONTROLLER_RESTORE);
    EXPECT_EQ(WaitForEndBox(), "There is no backup of the setup site yet.\nSend and Verify makes "
                               "one each time before it sends.");
    // Not even the configuration was asked for: the missing backups are noticed before the
    // controller is read.
    EXPECT_TRUE(RequestsBefore().empty());
}

// Fills the folder to the limit by hand, then lets one Send and Verify add another and checks that
// the oldest file made way for it.
TEST_F(CompareRestoreTest, OnlyTheNewestFiftyBackupsOfTheSetupAreKept) {
    // The files have to lie in the folder of the attached controller, and BackupFolder can only
    // name that folder before a run if the controller is identified on connect.
    CConnectIdentification::SetEnabled(true);
    StartOn({"--programmed"});
    ASSERT_TRUE(
        WaitUntil([this] { return Frame()->Identification()->Current().identity.IsIdentified(); }));
    std::filesystem::create_directories(BackupFolder());
    // Makes names ending in 00 to 49, so that age and alphabetical order agree.
    for (int i = 0; i < 50; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/2020-01-01_00-00-%02d.pxc", i);
        std::filesystem::copy_file(m_site.toStdString(), BackupFolder() + name);
    }
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    const std::vector<std::string> files = BackupFiles();
    ASSERT_EQ(files.size(), 50u);
    // The new backup is the 51st, so one goes: the file ending in 00, which leaves 01 at the front
    // and the new one, with its later date, at the back.
    EXPECT_EQ(files.front(), BackupFolder() + "/2020-01-01_00-00-01.pxc");
    EXPECT_NE(files.back().find("/20"), std::string::npos);
    EXPECT_TRUE(OutputLines().contains(QString::fromStdString(
        "Backup of the Zone Controller's configuration written: " + files.back())));
}

// A backup made for another installation is checked like any configuration before it is sent.
TEST_F(CompareRestoreTest, RestoreChecksTheBackupAgainstItsInstallationBeforeSending) {
    StartOn({"--programmed"});
    std::filesystem::create_directories(BackupFolder());
    CPxcconfigDoc backup;
    ASSERT_TRUE(backup.OnOpenDocument(m_site.toStdString()));
    // Group index 1 is Group 92, and components 0 and 1 are shown as 1 and 2 in the message. Two
    // bad codes are set to show that each is listed.
    backup.SetZoneCode(1, 0, 9);
    backup.SetZoneCode(1, 1, 9);
    ASSERT_TRUE(backup.OnSaveDocument(BackupFolder() + "/2020-01-01_00-00-00.pxc"));

    Run(ID_CONTROLLER_RESTORE);
    auto* dialog = WaitForDialog<CRestoreDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->RestoreButton()->click();
    EXPECT_EQ(WaitForEndBox(),
              "Restore Backup stopped at step 1 of 6, Checking the configuration:\n"
              "The configuration cannot be sent:\n"
              "Logical Zone Group 92, component 1: Zone Code 9 is out of range.\n"
              "Logical Zone Group 92, component 2: Zone Code 9 is out of range.\n"
              "Nothing further was sent to the Zone Controller.");
    // The one query is the dialog's. The check is step 1, ahead of identification, so the run
    // itself sent nothing.
    EXPECT_EQ(RequestsBefore(), std::vector<std::string>{kConfigQuery});
}

// The cable moved from controller A to controller C behind the same converter (zcsim's
// serial-base): the port pane still names A, and Restore offers A's backup as this
// controller's. The restore's run identifies C, says so in the port pane and the log, and asks
// before sending A's backup onto C (default No, naming both); Send and Verify then backs C up
// under C's name.
TEST_F(CompareRestoreTest, ACableMovedToAnotherControllerIsFoundByTheRun) {
    CConnectIdentification::SetEnabled(true);
    StartOn({"--programmed"});
    ASSERT_TRUE(
        WaitUntil([this] { return Frame()->Identification()->Current().identity.IsIdentified(); }));
    // A copy, because the window's current identity becomes that of C during the restore while the
    // messages still have to name A.
    const ControllerIdentity a = Frame()->Identification()->Current().identity;
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    ControllerIdentity c;
    // The base 410000 gives the two splitters the serial numbers 410001 and 410002.
    c.serials = {"410001-QR-101", "410002-QR-102"};
    ASSERT_TRUE(m_sim.Command("serial-base 410000"));

    // Yes goes to the plain question, asked while the window still takes A to be attached. The
    // warning raised by the run begins differently and gets No.
    m_boxes.SetAnswer([](const BoxRequest& box) {
        return box.text.rfind("Send the backup of ", 0) == 0 ? BoxAnswer::Yes : BoxAnswer::No;
    });
    const auto commands = [this] {
        const std::vector<std::string> lines = m_sim.Lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind(kConfigCommand, 0) == 0;
        });
    };
    const auto sent = commands();
    Run(ID_CONTROLLER_RESTORE);
    auto* dialog = WaitForDialog<CRestoreDialog>();
    ASSERT_NE(dialog, nullptr);
    // A's backup, as this controller's: the pane still names A.
    ASSERT_EQ(dialog->Table()->topLevelItemCount(), 1);
    ASSERT_EQ(dialog->Table()->topLevelItem(0)->childCount(), 1);
    dialog->RestoreButton()->click();
    const std::string warning = "This backup was read from another Zone Controller (" +
                                a.Fingerprint() + "), not from the one attached (" +
                                c.Fingerprint() + ").";
    // The run stops at identification, so it neither reads C's configuration nor makes a backup of
    // it.
    EXPECT_EQ(WaitForEndBox(), "Restore Backup stopped at step 2 of 6, Identifying the Zone "
                               "Controller:\n" +
                                   warning + "\nNothing further was sent to the Zone Controller.");
    const std::vector<BoxRequest> boxes = m_boxes.Boxes();
    ASSERT_GE(boxes.size(), 3u);
    const BoxRequest& question = boxes[boxes.size() - 2];
    // The last box reports the stop; the one before it is the question that was answered No.
    EXPECT_EQ(question.text.rfind(warning, 0), 0u) << question.text;
    EXPECT_EQ(question.buttons, BoxButtons::YesNo);
    EXPECT_TRUE(question.defaultNo);
    EXPECT_TRUE(Frame()->Identification()->Current().identity.SameController(c));
    EXPECT_NE(ReadLog().find(c.serials[0]), std::string::npos);
    ASSERT_TRUE(m_sim.Command("plug"));
    EXPECT_EQ(commands(), sent);

    // The setup was last verified on the other controller: Send and Verify asks first.
    m_boxes.SetAnswer([](const BoxRequest& box) {
        return box.text.rfind("This setup was last verified on another Zone Controller", 0) == 0
                   ? BoxAnswer::Yes
                   : BoxAnswer::No;
    });
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    // BackupFiles looks in the folder of the controller now identified, which is C, so A's earlier
    // backup is not counted.
    const std::vector<std::string> files = BackupFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("/" + c.Fingerprint() + "/"), std::string::npos) << files[0];
    EXPECT_TRUE(ReadBackupRecord(files[0])->identity.SameController(c));
}
