/*
 * Tests the command that shows a setup's backup folder in the desktop's file manager. The fixture
 * moves the data folder into the test's own folder and routes file URLs to a stub, which records
 * them instead of opening a window. Both changes are process-wide, so TearDown has to undo them
 * for later tests.
 */
#include "ControllerCommands.h"
#include "MainFrm.h"
#include "PxcconfigView.h"
#include "SetupBackups.h"
#include "ShellTestSupport.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QListWidget>
#include <QUrl>

namespace {

// Stands in for the desktop's file manager: keeps the addresses it is asked to open.
class FileManagerStub : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by name through Qt's meta-object system, so it has to stay a slot that takes one
    // QUrl.
    void Open(const QUrl& url) { opened.append(url); }
};

class BackupsFolderTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The data folder, where backups go, is inside the test's folder.
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        // The flag is kept beside the value so that a variable set to nothing is restored as set
        // and not removed.
        m_dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(Folder() + "/data"));
        ASSERT_TRUE(Start({WriteSetup("lakeside.pxc", "Lobby")}));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_fileManager, "Open");
    }
    void TearDown() override {
        // The handler points at a member of this fixture, so it has to be unregistered before the
        // fixture is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ShellTest::TearDown();
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString BackupFolder() const {
        // The name has to match the setup file that SetUp passes to Start.
        return QFile::decodeName(
            CSetupBackups(CControllerCommands::DataFolder(), "lakeside").Folder().c_str());
    }
    QString LastOutputLine() const {
        const QListWidget* output = Frame()->GetActiveView()->Controls().output;
        return output->count() ? output->item(output->count() - 1)->text() : QString();
    }

    FileManagerStub m_fileManager;
    bool m_hadDataHome = false;
    QByteArray m_dataHome;
};

} // namespace

TEST_F(BackupsFolderTest, OpensTheSetupsBackupFolderOrSaysThereIsNoneYet) {
    QAction* command = Frame()->Command(ID_CONTROLLER_BACKUPS_FOLDER);
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_TRUE(m_fileManager.opened.isEmpty());
    EXPECT_TRUE(LastOutputLine().startsWith("No backups of this setup yet ("));
    EXPECT_TRUE(LastOutputLine().contains(QDir::toNativeSeparators(BackupFolder())));

    // Once the folder exists, the same command passes on its URL and shows no box.
    ASSERT_TRUE(QDir().mkpath(BackupFolder()));
    command->trigger();
    ASSERT_EQ(m_fileManager.opened.size(), 1);
    EXPECT_EQ(m_fileManager.opened[0], QUrl::fromLocalFile(BackupFolder()));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

#include "BackupsFolderTest.moc"
