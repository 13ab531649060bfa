#pragma once

#include "ControllerIdentity.h"
#include "SetupFiles.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class CConnectIdentification;
class CControllerCommands;
class CControllerNaming;
class CMenuBarKeyboard;
class CPortMenu;
class CPortPane;
class CPxcconfigDoc;
class CPxcconfigView;
class CRecentFileList;
class CReportCommands;
class CSpreadsheetCommands;
class CStatusIndicators;
class QAction;
class QLabel;
class QMenu;

// The program's only top-level window: the setup form, the menu bar with its accelerators,
// the status bar with the connection text, the link's notifications and the frame's commands.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(CPxcconfigDoc& doc, CRecentFileList& recent);
    ~CMainFrame() override;

    CPxcconfigView* GetActiveView() const { return m_view; }
    CSetupFiles& Files() { return m_files; }
    // The action of a command identifier, or nullptr.
    QAction* Command(int id) const;
    QMenu* TopMenu(int index) const;
    QString PaneText() const;
    bool AreIndicatorsVisible() const;
    const QString& ConnectionText() const { return m_connectionText; }
    CPortPane* PortPane() const { return m_portPane; }
    CPortMenu* PortMenu() const { return m_portMenu; }
    CConnectIdentification* Identification() const { return m_identification; }
    CControllerCommands* Controller() const { return m_controller; }
    // Who the attached controller is, as identified on connect or by the last programming run.
    ControllerIdentity AttachedIdentity() const;
    CControllerNaming* Naming() const { return m_naming; }
    // Called for the message-queued notification.
    void SetMessageQueuedHook(std::function<void()> hook) { m_messageQueued = std::move(hook); }

    void OnControllerConnected();
    void OnControllerLost();
    void OnSysteminfoFirmware();
    void OnSysteminfoSerialnumbers();
    void OnSysteminfoSplitterstatus();
    void OnFileNew();
    void OnZonesetupsBackgroundmusic();
    void OnZonesetupOptions();
    void OnProperties(int page);
    void OnAppAbout();
    void OnHelp();
    void WinHelp(std::uintptr_t data, unsigned command);
    // The form filled from a setup that has just been opened or created.
    void LoadForm();
    void UpdateTitle();
    void UpdateRecentFiles();

    // Menu prompt handling: a selection (item identifier; closed when the menu has closed)
    // and a popup opening.
    void OnMenuSelect(int itemId, bool closed);
    void OnInitMenuPopup();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* AddCommand(QMenu* menu, int id, const char* text, const char* prompt,
                        const QList<QKeySequence>& keys, std::function<void()> handler);
    void CreateMenus();
    void CreateFileMenu();
    void CreateEditMenu();
    void CreateSetupMenus();
    // Send and Verify, Compare with Zone Controller, Restore Backup (ControllerMenu.cpp).
    void CreateControllerMenu();
    // Shows the setup's backup folder in the desktop's file manager.
    void OnControllerBackupsFolder();
    void CreateHelpMenu();
    void CreateFormAccelerators();
    void CreateStatusBar();
    void WatchMenu(QMenu* menu, int index);
    // A context menu of the form prompts in pane 0 and logs like the menu bar's menus.
    void WatchContextMenu(QMenu* menu);
    void OnMenuHidden();
    void SetConnection(const char* text, int detected);
    void SendQuery(std::uint8_t functionCode);
    void UpdateEditCommands();
    unsigned CurrentHelpContext() const;

    CPxcconfigDoc& m_doc;
    CRecentFileList& m_recent;
    CSetupFiles m_files;
    CPxcconfigView* m_view = nullptr;
    std::unique_ptr<CReportCommands> m_report;
    std::unique_ptr<CSpreadsheetCommands> m_spreadsheet;
    QLabel* m_pane0 = nullptr;
    CStatusIndicators* m_indicators = nullptr;
    CPortPane* m_portPane = nullptr;
    CPortMenu* m_portMenu = nullptr;
    CConnectIdentification* m_identification = nullptr;
    CControllerCommands* m_controller = nullptr;
    CControllerNaming* m_naming = nullptr;
    std::map<int, QAction*> m_commands;
    QList<QMenu*> m_topMenus;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentPlaceholder = nullptr;
    QList<QAction*> m_recentActions;
    std::function<void()> m_messageQueued;
    int m_highlightedCommand = 0;
    // Gone with the frame, before the menu bar, so no selection reaches a frame being destroyed.
    std::unique_ptr<CMenuBarKeyboard> m_menuKeys;

    QString m_connectionText;
    std::uint32_t m_savedPaneStyle = 0;
    std::int32_t m_savedPaneWidth = -1;
    std::int32_t m_menuActive = 0;
};
