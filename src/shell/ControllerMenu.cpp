// The main window's Controller menu: programming the Zone Controller with a backup before and
// a check after, comparing with it and restoring a backup.
#include "ControllerCommands.h"
#include "FrameLinkNotify.h"
#include "MainFrm.h"
#include "resource.h"

#include <QMenu>
#include <QMenuBar>

void CMainFrame::CreateControllerMenu() {
    m_controller = new CControllerCommands(*m_view, m_doc, this, kControllerLostEvent);
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Controller"));
    m_topMenus.append(menu);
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
}
