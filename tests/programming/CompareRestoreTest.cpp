#include "ProgrammingFixture.h"

#include "CompareDialog.h"
#include "DifferencesView.h"
#include "PxcconfigView.h"
#include "RestoreDialog.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace {

using Rows = std::vector<std::vector<std::string>>;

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

class CompareRestoreTest : public ProgrammingTest {
protected:
    // The dialog shown now (a closed one may still be on its way out).
    template <typename D> D* WaitForDialog() {
        const auto shown = [this] {
            auto* dialog = qobject_cast<D*>(Commands()->OpenDialog());
            return dialog && dialog->isVisible() ? dialog : nullptr;
        };
        EXPECT_TRUE(WaitUntil([&shown] { return shown() != nullptr; }));
        return shown();
    }
};

} // namespace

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
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_app->Setup()->IsModified());
    EXPECT_EQ(Frame()->GetActiveView()->Controls().ZoneCode(0, 1)->text(), "2");
    EXPECT_EQ(RequestsBefore(), std::vector<std::string>{kConfigQuery});
    EXPECT_NE(ReadLog().find("OnControllerCompare"), std::string::npos);
}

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
    ASSERT_TRUE(WaitUntil([this] { return !Commands()->IsBusy(); }));

    // What Send would send is compared: the form's codes, as typed.
    Frame()->GetActiveView()->Controls().ZoneCode(2, 4)->setText("3");
    Run(ID_CONTROLLER_COMPARE);
    auto* different = WaitForDialog<CCompareDialog>();
    ASSERT_NE(different, nullptr);
    EXPECT_EQ(RowsOf(different->Differences()), (Rows{{"Group 93, zone 5", "3", "0"}}));
}

TEST_F(CompareRestoreTest, CompareWithANeverProgrammedControllerSaysSoInPlainWords) {
    StartOn({});
    Run(ID_CONTROLLER_COMPARE);
    EXPECT_EQ(WaitForEndBox(), "The Zone Controller was never programmed: it holds no "
                               "configuration to compare with this setup.");
    EXPECT_EQ(m_boxes.Boxes().back().icon, BoxIcon::Information);
    EXPECT_EQ(Commands()->OpenDialog(), nullptr);
}

TEST_F(CompareRestoreTest, RestoreSendsTheChosenBackupBackWithTheStepsOfSendAndVerify) {
    StartOn({"--programmed"});
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    ASSERT_EQ(BackupFiles().size(), 1u);
    std::string sample;
    ASSERT_TRUE(m_sim.WaitForLine("response 00 FD 06 02", CZcsimProcess::kTimeout, &sample));

    Run(ID_CONTROLLER_RESTORE);
    auto* dialog = WaitForDialog<CRestoreDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->List()->count(), 1);
    EXPECT_EQ(dialog->List()->currentRow(), 0);
    // The backup holds what the controller held before; the controller holds the setup now.
    Rows expected;
    for (const auto& row : kSiteAgainstSample)
        expected.push_back({row[0], row[2], row[1]});
    EXPECT_EQ(RowsOf(dialog->Differences()), expected);
    EXPECT_EQ(dialog->Differences()->Table()->headerItem()->text(1), "Backup");
    dialog->RestoreButton()->click();

    EXPECT_EQ(WaitForEndBox(), kVerified);
    const std::vector<BoxRequest> boxes = m_boxes.Boxes();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].buttons, BoxButtons::YesNo);
    EXPECT_NE(boxes[boxes.size() - 2].text.find("Send the backup of "), std::string::npos);
    // What the controller held at first is what it holds again; the restore made a backup too.
    std::string restored;
    while (m_sim.WaitForLine("response 00 FD 06 02", std::chrono::milliseconds(500), &restored)) {
    }
    EXPECT_EQ(restored, sample);
    EXPECT_EQ(BackupFiles().size(), 2u);
    EXPECT_EQ(RequestsBefore(),
              (std::vector<std::string>{kConfigQuery, kConfigCommand, kConfigQuery, kConfigQuery,
                                        kConfigQuery, kConfigCommand, kConfigQuery}));
}

TEST_F(CompareRestoreTest, RestoreAnsweredNoSendsNothing) {
    StartOn({"--programmed"});
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    m_boxes.SetAnswer([](const BoxRequest&) { return BoxAnswer::No; });
    Run(ID_CONTROLLER_RESTORE);
    auto* dialog = WaitForDialog<CRestoreDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->RestoreButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
    EXPECT_EQ(RequestsBefore(),
              (std::vector<std::string>{kConfigQuery, kConfigCommand, kConfigQuery, kConfigQuery}));
}

TEST_F(CompareRestoreTest, RestoreWithoutBackupsSaysHowToMakeOne) {
    StartOn({"--programmed"});
    Run(ID_CONTROLLER_RESTORE);
    EXPECT_EQ(WaitForEndBox(), "There is no backup of the setup site yet.\nSend and Verify makes "
                               "one each time before it sends.");
    EXPECT_TRUE(RequestsBefore().empty());
}

TEST_F(CompareRestoreTest, OnlyTheNewestFiftyBackupsOfTheSetupAreKept) {
    StartOn({"--programmed"});
    std::filesystem::create_directories(BackupFolder());
    for (int i = 0; i < 50; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/2020-01-01_00-00-%02d.pxc", i);
        std::filesystem::copy_file(m_site.toStdString(), BackupFolder() + name);
    }
    Run(ID_CONTROLLER_SENDVERIFY);
    ASSERT_EQ(WaitForEndBox(), kVerified);
    const std::vector<std::string> files = BackupFiles();
    ASSERT_EQ(files.size(), 50u);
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
    backup.SetZoneCode(1, 0, 9);
    backup.SetZoneCode(1, 1, 9);
    ASSERT_TRUE(backup.OnSaveDocument(BackupFolder() + "/2020-01-01_00-00-00.pxc"));

    Run(ID_CONTROLLER_RESTORE);
    auto* dialog = WaitForDialog<CRestoreDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->RestoreButton()->click();
    EXPECT_EQ(WaitForEndBox(),
              "Restore Backup stopped at step 3 of 5, Checking the configuration:\n"
              "The configuration cannot be sent:\n"
              "Logical Zone Group 92, component 1: Zone Code 9 is out of range.\n"
              "Logical Zone Group 92, component 2: Zone Code 9 is out of range.\n"
              "Nothing further was sent to the Zone Controller.");
    EXPECT_EQ(RequestsBefore(), (std::vector<std::string>{kConfigQuery, kConfigQuery}));
}
