// The main window's Controller menu: programming the Zone Controller with a backup before and
// a check after, comparing with it, restoring a backup and showing where the backups are.
#include "ConnectIdentification.h"
#include "ControllerCommands.h"
#include "FileSystemName.h"
#include "FrameLinkNotify.h"
#include "LogFile.h"
#include "MainFrm.h"
#include "PxcconfigView.h"
#include "SetupBackups.h"
#include "SetupFiles.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

// Gives an empty identity while m_identification does not exist, so callers need no null check of
// their own.
ControllerIdentity CMainFrame::AttachedIdentity() const {
    return m_identification ? m_identification->Current().identity : ControllerIdentity{};
}

void CMainFrame::CreateControllerMenu() {
    m_controller = new CControllerCommands(*m_view, m_doc, this, kControllerLostEvent);
    // Handed over as a function, so the identity is looked up when it is needed and not fixed at
    // the moment the menu is built.
    m_controller->SetIdentity([this] { return AttachedIdentity(); });
    // The way back: an identity found by a programming run goes to Learned, which ends any queries
    // still under way and publishes it, so AttachedIdentity returns it from then on.
    m_controller->SetIdentified([this](const ControllerIdentity& identity) {
        if (m_identification)
            m_identification->Learned(identity);
    });
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Controller"));
    m_topMenus.append(menu);
    // The shortcut is given twice, as text after the tab and as a QKeySequence; change both
    // together.
    AddCommand(menu, ID_CONTROLLER_SENDVERIFY, "Send and &Verify\tCtrl+Alt+V",
               "Back up the Zone Controller's configuration, send this setup and check that the "
               "controller holds it",
               {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
               [this] { m_controller->OnControllerSendverify(); });
    AddCommand(menu, ID_CONTROLLER_COMPARE, "&Compare with Zone Controller",
               "Show where this setup and the Zone Controller's configuration differ", {},
               [this] { m_controller->OnControllerCompare(); });
    AddCommand(menu, ID_CONTROLLER_RESTORE, "&Restore Backup...",
               "Send a backup of the Zone Controller's configuration back to it", {},
               [this] { m_controller->OnControllerRestore(); });
    menu->addSeparator();
    AddCommand(menu, ID_CONTROLLER_BACKUPS_FOLDER, "Open &Backups Folder",
               "Show this setup's backups in the file manager", {},
               [this] { OnControllerBackupsFolder(); });
}

void CMainFrame::OnControllerBackupsFolder() {
    g_logFile.WriteText("OnControllerBackupsFolder");
    // The folder follows from the document's title, so a setup with another title may lead to
    // another folder.
    const QString folder = CSetupFiles::FromPath(
        CSetupBackups(CControllerCommands::DataFolder(), m_doc.GetTitle()).Folder());
    const QString shown = QDir::toNativeSeparators(folder);
    QString line;
    // Checked before openUrl, so a folder not yet made is reported as having no backups and not as
    // a failure of the file manager.
    if (!QDir(folder).exists())
        line = QStringLiteral("No backups of this setup yet (%1): Send and Verify makes the first.")
                   .arg(shown);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        line = QStringLiteral("The file manager could not be started for %1.").arg(shown);
    // Still empty only when the folder exists and openUrl accepted it; then there is nothing to
    // report.
    if (line.isEmpty())
        return;
    // The folder's name is a file-system name, not an 8-bit device text.
    m_view->AppendSystemOutput(ToFileSystemName(line));
}
