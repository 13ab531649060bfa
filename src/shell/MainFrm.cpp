/*
 * Builds the main window around a setup document and routes everything the user or the controller
 * link does to the object that handles it. The constructor creates the form, the menus and the
 * status bar, then installs hooks on the document, the recent-file list and the file commands so
 * that title, menus and form follow their changes. Menu commands are actions registered by
 * identifier, and enabling, prompts and help all find them through it. Pane 0 of the status bar is
 * shared: it shows the connection text until a menu opens, then command prompts, and gets the
 * connection text back once no menu is left. Link notifications arrive as events and update that
 * text, the link's detected flag and the identification.
 */
#include "MainFrm.h"

#include "ConnectIdentification.h"

#include "AboutDialog.h"
#include "CommPropertyPage.h"
#include "ControllerFacts.h"
#include "ControllerLink.h"
#include "ControllerNaming.h"
#include "FileSystemName.h"
#include "FrameLinkNotify.h"
#include "HtmlHelp.h"
#include "LinkAccess.h"
#include "LogFile.h"
#include "MenuBarKeyboard.h"
#include "MyPropertySheet.h"
#include "OptionsPage.h"
#include "PortMenu.h"
#include "PortPane.h"
#include "ProgramNames.h"
#include "PropertySheet.h"
#include "ProtocolCodes.h"
#include "PxcconfigView.h"
#include "RecentFileList.h"
#include "ReportCommands.h"
#include "RequestBodies.h"
#include "RequestSending.h"
#include "SheetHelp.h"
#include "SplashWindow.h"
#include "SpreadsheetCommands.h"
#include "StatusIndicators.h"
#include "StringTable.h"
#include "WindowPlace.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>

namespace {

constexpr int kRequestedHeight = 1200;
// How long the status bar offers to open a report just written.
constexpr int kReportMessageMs = 15000;

// Both strings are looked up once, while the program's static objects are initialised, and only
// the pointers are kept. They must therefore stay valid for as long as a frame can show a
// connection change.
const char* const kConnected = LoadStringResource(IDS_ZC_CONNECTED);
const char* const kNotConnected = LoadStringResource(IDS_ZC_NOT_CONNECTED);

// Each byte becomes one character, so the text must be Latin-1 (plain ASCII included); a UTF-8
// sequence of two bytes would show as two characters.
QString Text(const char* text) {
    return QString::fromLatin1(text);
}

// Judged by the name alone, in upper or lower case; whether the file exists or can be read is left
// to the code that opens it.
bool IsSetupFile(const QUrl& url) {
    return url.isLocalFile() &&
           url.toLocalFile().endsWith(QString::fromLatin1(kSetupExtension), Qt::CaseInsensitive);
}

} // namespace

// The document and the recent list are held by reference and get hooks that capture this frame, so
// both must outlive it.
CMainFrame::CMainFrame(CPxcconfigDoc& doc, CRecentFileList& recent)
    : m_doc(doc), m_recent(recent), m_files(doc, recent, this),
      m_connectionText(Text(kNotConnected)) {
    setAccessibleName(Text(kAppTitle));
    setWindowIcon(QIcon(QStringLiteral(":/res/pxcconfig.png")));
    resize(1024, kRequestedHeight);

    // The view comes first because the report and spreadsheet commands are given a reference to
    // it.
    m_view = new CPxcconfigView(doc, this);
    m_report = std::make_unique<CReportCommands>(doc, *m_view, this);
    m_spreadsheet = std::make_unique<CSpreadsheetCommands>(doc, *m_view, this);
    auto* scroll = new QScrollArea(this);
    // The scroll area takes the view over as its child, so the frame's pointer to it does not own
    // it.
    scroll->setWidget(m_view);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAccessibleName(QStringLiteral("Setup form"));
    // Not a Tab stop of its own: it would take the focus with nothing to show for it, and the
    // form's fields scroll themselves into view when they get the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(scroll);

    // Menus are built before the status bar, while m_identification, m_naming and the panes are
    // still null. That works because the handlers set up here capture this and read those members
    // only when a command is triggered.
    CreateMenus();
    CreateStatusBar();
    ShowSplash(this);
    m_pane0->setText(m_connectionText);
    m_pane0->repaint();

    // Connected only after CreateMenus, since UpdateEditCommands uses the undo, redo, cut, copy
    // and paste actions without checking that they exist.
    connect(m_view, &CPxcconfigView::editStateChanged, this, &CMainFrame::UpdateEditCommands);
    connect(&m_view->History().Stack(), &QUndoStack::indexChanged, this,
            &CMainFrame::UpdateEditCommands);
    connect(&m_view->History().Stack(), &QUndoStack::cleanChanged, this,
            &CMainFrame::UpdateEditCommands);
    m_files.SetSavedHook([this] { m_view->History().MarkSaved(); });
    m_report->SetAttachedIdentity([this] { return AttachedIdentity(); });
    m_report->SetWrittenHook([this](const QString& path) {
        Command(ID_FILE_OPEN_REPORT)->setEnabled(true);
        statusBar()->showMessage(QStringLiteral("Report written: %1. File > Open Report shows it.")
                                     .arg(QFileInfo(path).fileName()),
                                 kReportMessageMs);
    });
    // The title is refreshed for every path change; only the entry in the recent files depends on
    // addToRecent.
    m_doc.SetPathChangedHook([this](const std::string& path, bool addToRecent) {
        if (addToRecent)
            m_recent.Add(CSetupFiles::FromPath(path));
        UpdateTitle();
    });
    m_recent.SetChangedHook([this] { UpdateRecentFiles(); });
    m_files.SetForgottenHook([this](const QString& path) {
        m_view->AppendSystemOutput(
            ToFileSystemName(QStringLiteral("%1 is no longer there: it has left the recent files.")
                                 .arg(QDir::toNativeSeparators(path))));
    });
    // The flag passed in is ignored because UpdateTitle asks the document itself.
    m_doc.SetModifiedHook([this](bool) { UpdateTitle(); });
    // The last send was of the setup before; the controller attached is still the same.
    m_files.SetOpenedHook([this] {
        LearnedFromController().ForgetSetup();
        LoadForm();
    });
    // While a sheet is open F1 reaches it, not this window; its help comes here all the same.
    SetSheetHelpHandler([this](unsigned context) { WinHelp(context, HELP_CONTEXT); });
    WatchContextMenu(m_view->OutputList()->ContextMenu());
    // The hooks report only later changes, so the first title, recent-file entries and edit states
    // are set by hand here.
    UpdateTitle();
    UpdateRecentFiles();
    UpdateEditCommands();
}

// The document and the recent list live on after the frame, so their hooks, which capture this,
// are emptied. The hooks given to m_files need no such step: that object is a member and goes with
// the frame.
CMainFrame::~CMainFrame() {
    SetSheetHelpHandler({});
    m_doc.SetPathChangedHook({});
    m_recent.SetChangedHook({});
    m_doc.SetModifiedHook({});
    // Hiding the window as QWidget goes moves the focus, and the form reports it; by then this
    // is no longer a CMainFrame, so its handler must not run.
    disconnect(m_view, nullptr, this, nullptr);
    // The undo stack is reached through the view, a child widget deleted only after this class's
    // members are gone. A late signal would run UpdateEditCommands on an m_commands map that no
    // longer exists.
    disconnect(&m_view->History().Stack(), nullptr, this, nullptr);
}

// Creates an action, files it in m_commands under its identifier and puts it in the menu. With no
// menu it is added to the window itself, which keeps its shortcuts working without a visible
// entry. With an empty handler nothing is connected, and the caller connects the action or leaves
// it inert. Registering an identifier twice makes Command return the later action.
QAction* CMainFrame::AddCommand(QMenu* menu, int id, const char* text, const char* prompt,
                                const QList<QKeySequence>& keys, std::function<void()> handler) {
    // The menu shows the key as Qt names it, after the name, so that a screen reader hears the
    // name and the key apart; the text's part after the tab only tells which key that is.
    QString name = Text(text);
    // With keys given, "&New\tCtrl+N" becomes "&New"; without keys the text is kept whole.
    if (!keys.isEmpty() && name.contains(QLatin1Char('\t')))
        name.truncate(name.indexOf(QLatin1Char('\t')));
    auto* action = new QAction(name, this);
    // The menu watchers read the identifier back from here when the action is highlighted, for the
    // log and for context help.
    action->setData(id);
    action->setStatusTip(Text(prompt));
    action->setShortcuts(keys);
    if (handler)
        connect(action, &QAction::triggered, this, [handler] { handler(); });
    if (menu)
        menu->addAction(action);
    else
        addAction(action);
    m_commands[id] = action;
    return action;
}

// Looks up without inserting, so asking for an unknown identifier leaves the map unchanged. The
// callers in this file use the result unchecked, so their identifiers must have gone through
// AddCommand first.
QAction* CMainFrame::Command(int id) const {
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : found->second;
}

// An index outside the list, negative ones included, gives nullptr rather than an out-of-range
// access.
QMenu* CMainFrame::TopMenu(int index) const {
    return m_topMenus.value(index);
}

// The order of these calls sets both the order on the menu bar and the positions in m_topMenus:
// File is 0, Edit 1, View 2, Zone Setup 3, System Info 4. TopMenu and the menu log use those
// positions, so moving a call renumbers the menus after it.
void CMainFrame::CreateMenus() {
    CreateFileMenu();
    CreateEditMenu();
    CreateSetupMenus();
    CreateControllerMenu();
    CreateHelpMenu();
    CreateFormAccelerators();
    // Done once all menus are in the list, because each watcher keeps its menu's index and the
    // keyboard handler is given the list as it stands.
    for (int i = 0; i < m_topMenus.size(); ++i)
        WatchMenu(m_topMenus[i], i);
    m_menuKeys = std::make_unique<CMenuBarKeyboard>(
        menuBar(), m_topMenus, [this](int itemId, bool closed) { OnMenuSelect(itemId, closed); });
}

void CMainFrame::CreateFileMenu() {
    QMenu* menu = m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    m_topMenus.append(menu);
    AddCommand(menu, ID_FILE_NEW, "&New\tCtrl+N", "Create a new document using the wizard",
               {QKeySequence(Qt::CTRL | Qt::Key_N)}, [this] { OnFileNew(); });
    AddCommand(menu, ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document",
               {QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { m_files.OnFileOpen(); });
    AddCommand(menu, ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active document",
               {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { m_files.OnFileSave(); });
    AddCommand(menu, ID_FILE_SAVE_AS, "Save &As...", "Save the active setup with a new name", {},
               [this] { m_files.OnFileSaveAs(); });
    AddCommand(menu, ID_FILE_REVERT, "Re&vert to Saved",
               "Read the setup's file again, leaving the changes made since it was saved", {},
               [this] {
                   g_logFile.WriteText("OnFileRevert");
                   m_files.OnFileRevert();
               });
    // Whether there is anything to revert to is asked each time the menu opens. The command has no
    // shortcut, so its state need not be current at other times.
    connect(menu, &QMenu::aboutToShow, this,
            [this] { Command(ID_FILE_REVERT)->setEnabled(m_files.CanRevert()); });
    menu->addSeparator();
    AddCommand(menu, ID_FILE_IMPORT_SPREADSHEET, "&Import from Spreadsheet...",
               "Take zone groups, labels and settings from a spreadsheet's table (CSV)", {},
               [this] { m_spreadsheet->OnFileImportSpreadsheet(); });
    AddCommand(menu, ID_FILE_EXPORT_SPREADSHEET, "Expor&t to Spreadsheet...",
               "Write the setup as a table a spreadsheet opens (CSV)", {},
               [this] { m_spreadsheet->OnFileExportSpreadsheet(); });
    menu->addSeparator();
    // The placeholder has the same identifier as the first recent-file action below, but only the
    // placeholder is registered in m_commands. Command(ID_FILE_MRU_FILE1) therefore returns the
    // placeholder even while recent files are listed.
    m_recentPlaceholder =
        AddCommand(menu, ID_FILE_MRU_FILE1, "Recent File", "Open this document", {}, nullptr);
    m_recentPlaceholder->setEnabled(false);
    // A fixed set of entries is created once; UpdateRecentFiles later fills, shows or hides them.
    // Each handler keeps its position, not a path, so it opens whatever file stands there when it
    // is chosen.
    for (int i = 0; i < ID_FILE_MRU_COUNT; ++i) {
        auto* action = new QAction(this);
        action->setData(ID_FILE_MRU_FILE1 + i);
        action->setStatusTip(QStringLiteral("Open this document"));
        connect(action, &QAction::triggered, this, [this, i] { m_files.OnOpenRecentFile(i); });
        menu->addAction(action);
        m_recentActions.append(action);
    }
    menu->addSeparator();
    AddCommand(menu, ID_FILE_EXPORT_REPORT, "Export &Report...",
               "Write the installation report of the active setup as a PDF file", {},
               [this] { m_report->OnFileExportReport(); });
    AddCommand(menu, ID_FILE_PRINT_REPORT, "&Print...",
               "Print the installation report of the active setup", {},
               [this] { m_report->OnFilePrintReport(); });
    // Disabled until the written hook set in the constructor reports a finished report.
    AddCommand(menu, ID_FILE_OPEN_REPORT, "Open Rep&ort",
               "Show the installation report written last in the desktop's PDF viewer", {},
               [this] { m_report->OnFileOpenReport(); })
        ->setEnabled(false);
    menu->addSeparator();
    // Goes through closeEvent, so unsaved changes are asked about just as when the window is
    // closed by its frame.
    AddCommand(menu, ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents", {},
               [this] { close(); });
}

void CMainFrame::CreateEditMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_topMenus.append(menu);
    AddCommand(menu, ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last action",
               {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)},
               [this] { m_view->History().Stack().undo(); });
    AddCommand(menu, ID_EDIT_REDO, "&Redo\tCtrl+Y", "Redo the last action undone",
               {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
               [this] { m_view->History().Stack().redo(); });
    menu->addSeparator();
    AddCommand(menu, ID_EDIT_CUT, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard",
               {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
               [this] { m_view->OnEditCut(); });
    AddCommand(menu, ID_EDIT_COPY, "&Copy\tCtrl+C",
               "Copy the selection and put it on the Clipboard",
               {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)},
               [this] { m_view->OnEditCopy(); });
    AddCommand(menu, ID_EDIT_PASTE, "&Paste\tCtrl+V", "Insert Clipboard contents",
               {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
               [this] { m_view->OnEditPaste(); });
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateEditCommands);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    m_topMenus.append(view);
    QAction* statusBarCommand = AddCommand(view, ID_VIEW_STATUS_BAR, "&Status Bar",
                                           "Show or hide the status bar", {}, nullptr);
    // Checked before the signal is connected, so setting the initial state does not run the
    // handler.
    statusBarCommand->setCheckable(true);
    statusBarCommand->setChecked(true);
    connect(statusBarCommand, &QAction::toggled, this,
            [this](bool shown) { statusBar()->setVisible(shown); });
    AddCommand(view, ID_VIEW_INSTALLATION, "&Installation",
               "Show a picture of the installation: its splitters, zones and groups", {},
               [this] { m_report->OnViewInstallation(); });
}

void CMainFrame::CreateSetupMenus() {
    QMenu* zones = menuBar()->addMenu(QStringLiteral("&Zone Setup"));
    m_topMenus.append(zones);
    AddCommand(zones, ID_ZONESETUPS_BACKGROUNDMUSIC, "&Background Music\tCtrl+B",
               "Setup zones to receive background music", {QKeySequence(Qt::CTRL | Qt::Key_B)},
               [this] { OnZonesetupsBackgroundmusic(); });
    AddCommand(zones, ID_ZONESETUP_OPTIONS, "&Options\tCtrl+P",
               "Setup telephone zone paging options", {QKeySequence(Qt::CTRL | Qt::Key_P)},
               [this] { OnZonesetupOptions(); });

    QMenu* info = menuBar()->addMenu(QStringLiteral("&System Info"));
    m_topMenus.append(info);
    AddCommand(info, ID_SYSTEMINFO_FIRMWARE, "Firmware &Versions\tCtrl+F",
               "Retrieves the firmware version of the Zone Controller and splitters",
               {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] { OnSysteminfoFirmware(); });
    AddCommand(info, ID_SYSTEMINFO_SERIALNUMBERS, "Splitter Serial &Numbers\tCtrl+R",
               "Retrieves the serial number of the splitters", {QKeySequence(Qt::CTRL | Qt::Key_R)},
               [this] { OnSysteminfoSerialnumbers(); });
    AddCommand(info, ID_SYSTEMINFO_SPLITTERSTATUS, "Splitter &Status\tCtrl+T",
               "Retrieves the current state of the splitters", {QKeySequence(Qt::CTRL | Qt::Key_T)},
               [this] { OnSysteminfoSplitterstatus(); });
    info->addSeparator();
    QAction* identify = AddCommand(
        info, ID_SYSTEMINFO_IDENTIFY, "&Identify on Connect",
        "Asks the Zone Controller for its firmware and serial numbers each time its port opens", {},
        nullptr);
    // The stored setting is applied before connecting. Otherwise a stored "on" would fire the
    // handler now, writing the setting back and possibly reaching m_identification, which
    // CreateStatusBar has not created yet.
    identify->setCheckable(true);
    identify->setChecked(CConnectIdentification::IsEnabled());
    connect(identify, &QAction::toggled, this, [this](bool on) {
        CConnectIdentification::SetEnabled(on);
        // Turned on with a controller attached: it is asked now, not at its next connection.
        const CControllerLink* link = GetLink();
        if (on && link && link->IsDetected())
            m_identification->OnConnected();
    });
    AddCommand(info, ID_SYSTEMINFO_NAME, "Name This &Controller...",
               "Gives the attached Zone Controller a name, shown beside it in the port pane, "
               "Restore Backup and the report",
               {}, [this] { m_naming->OnSysteminfoName(); });
    m_portMenu = new CPortMenu(info, this);
    // The index is the position of the last entry in System Info, read straight after the port
    // menu is constructed. This submenu is not in m_topMenus; when it closes back to its parent,
    // OnMenuHidden still finds System Info visible and leaves the prompt in place.
    WatchMenu(m_portMenu->Menu(), static_cast<int>(info->actions().size()) - 1);
}

void CMainFrame::CreateHelpMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Help"));
    m_topMenus.append(menu);
    // The help key is Contents' key, outside the accelerator table: it reaches the help also
    // from an open menu, for the command highlighted there.
    QAction* contents = AddCommand(menu, ID_HELP_FINDER, "&Contents\tF1", "Show Help Topics...",
                                   {QKeySequence(Qt::Key_F1)}, [this] { OnHelp(); });
    contents->setShortcutContext(Qt::ApplicationShortcut);
    // A second key for the same action: Command finds it under both identifiers, while the
    // action's own data stays ID_HELP_FINDER.
    m_commands[ID_HELP] = contents;
    AddCommand(menu, ID_HELP_CONNECTING, "Connecting the &Zone Controller",
               "Show how to connect the Zone Controller and what to do when it does not answer", {},
               [this] { WinHelp(HID_BASE_COMMAND + ID_HELP_CONNECTING, HELP_CONTEXT); });
    menu->addSeparator();
    AddCommand(menu, ID_APP_ABOUT, "&About\tCtrl+A",
               "Display program information, version number and copyright",
               {QKeySequence(Qt::CTRL | Qt::Key_A)}, [this] { OnAppAbout(); });
    // There is one pane, so the next-pane commands have nothing to do and stay disabled.
    AddCommand(nullptr, ID_NEXT_PANE, "Next Pane", "", {QKeySequence(Qt::Key_F6)}, nullptr)
        ->setEnabled(false);
    AddCommand(nullptr, ID_PREV_PANE, "Previous Pane", "", {QKeySequence(Qt::SHIFT | Qt::Key_F6)},
               nullptr)
        ->setEnabled(false);
}

// These commands have no menu entry, so their actions sit on the window and are reached by their
// shortcuts. Each one calls the view's own handler.
void CMainFrame::CreateFormAccelerators() {
    AddCommand(nullptr, IDC_SEND_CONFIG, "Send Configuration", "",
               {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)}, [this] { m_view->OnSendConfig(); });
    AddCommand(nullptr, IDC_GET_CONFIG, "Get Configuration", "",
               {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G)}, [this] { m_view->OnGetConfig(); });
    AddCommand(nullptr, IDC_CLEAR_ALL, "Clear Logical Zones", "",
               {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L)}, [this] { m_view->OnClearAll(); });
    AddCommand(nullptr, IDC_CLEAR_OUTPUT, "Clear output", "",
               {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O)}, [this] { m_view->OnClearOutput(); });
}

// Runs after CreateMenus and fills in the members that the menu handlers use.
void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setAccessibleName(QStringLiteral("Status bar"));
    bar->setSizeGripEnabled(true);
    // No name of its own: an assistive tool reads the text, and hears of each change.
    m_pane0 = new QLabel(this);
    m_pane0->setTextFormat(Qt::PlainText);
    bar->addWidget(m_pane0, 1);
    m_portPane = new CPortPane(bar);
    bar->addPermanentWidget(m_portPane);
    // Identification and naming depend on each other: this callback asks m_naming for a name, and
    // m_naming asks m_identification for the identity. Each reaches the other through this at call
    // time, so neither callback may run before both pointers are set.
    m_identification = new CConnectIdentification(
        [this](const CConnectIdentification::State& state) {
            m_portPane->SetIdentification(state, m_naming->NameOf(state.identity));
        },
        [pane = m_portPane] { return pane->State().port; }, this);
    m_naming = new CControllerNaming(
        [this] { return m_identification->Current().identity; },
        [this](const std::string& line) { m_view->AppendOutput(line); }, this);
    // A new name leaves the identification state as it was, so the current state is passed to the
    // port pane again together with the name now found for it.
    connect(m_naming, &CControllerNaming::nameChanged, this, [this] {
        const CConnectIdentification::State& state = m_identification->Current();
        m_portPane->SetIdentification(state, m_naming->NameOf(state.identity));
    });
    connect(m_portPane, &CPortPane::helpRequested, this,
            [this] { WinHelp(HID_BASE_COMMAND + ID_PORT_PANE, HELP_CONTEXT); });
    m_indicators = new CStatusIndicators(bar);
    bar->addPermanentWidget(m_indicators);
}

QString CMainFrame::PaneText() const {
    return m_pane0->text();
}

// Asks whether the indicators would show if the status bar did, so a hidden status bar or a window
// not yet shown does not count as hidden indicators.
bool CMainFrame::AreIndicatorsVisible() const {
    return m_indicators->isVisibleTo(statusBar());
}

// Opening a menu selects its index and highlighting an entry selects that entry's identifier; both
// go through OnMenuSelect.
void CMainFrame::WatchMenu(QMenu* menu, int index) {
    connect(menu, &QMenu::aboutToShow, this, [this, index] {
        // OnMenuSelect must come first: it sets m_menuActive to 1, and OnInitMenuPopup does
        // nothing without that.
        OnMenuSelect(index, false);
        OnInitMenuPopup();
    });
    connect(menu, &QMenu::hovered, this, [this](QAction* action) {
        // An action without data gives 0, which CurrentHelpContext treats as no command
        // highlighted.
        m_highlightedCommand = action->data().toInt();
        OnMenuSelect(m_highlightedCommand, false);
        m_pane0->setText(action->statusTip());
    });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        // Moving from one menu of the bar to the next hides one and shows the other; the
        // menu has closed only when none is shown afterwards.
        QTimer::singleShot(0, this, &CMainFrame::OnMenuHidden);
    });
}

// Runs from the event loop after a menu has begun to hide, when a neighbouring menu has had the
// chance to appear. If a menu of the bar is visible, the prompt state stays; otherwise the
// highlighted command is forgotten and pane 0 is restored.
void CMainFrame::OnMenuHidden() {
    for (const QMenu* menu : std::as_const(m_topMenus))
        if (menu->isVisible())
            return;
    m_highlightedCommand = 0;
    OnMenuSelect(0, true);
}

void CMainFrame::OnMenuSelect(int itemId, bool closed) {
    // A saved width of -1 means that no menu has taken over the status bar, so there is nothing to
    // put back. A real width is never negative and cannot be mistaken for the mark.
    if (closed && m_savedPaneWidth != -1) {
        m_menuActive = 0;
        m_pane0->setFrameShape(static_cast<QFrame::Shape>(m_savedPaneStyle));
        m_indicators->show();
        m_portPane->show();
        m_savedPaneWidth = -1;
        // Taken from m_connectionText rather than from a copy made when the menu opened, so a
        // connection change in the meantime shows correctly.
        m_pane0->setText(m_connectionText);
        m_pane0->repaint();
        return;
    }
    m_menuActive = 1;
    g_logFile.WriteEntry("Menu Select ID: %d", itemId);
}

void CMainFrame::OnInitMenuPopup() {
    // While one menu follows another the bar is already taken over. Saving again would record
    // NoFrame as the original frame shape, and closing the menu could no longer restore the real
    // one.
    if (m_savedPaneWidth != -1 || m_menuActive != 1)
        return;
    m_savedPaneStyle = static_cast<std::uint32_t>(m_pane0->frameShape());
    m_savedPaneWidth = m_pane0->width();
    // The prompt takes the whole bar while the menu is open.
    m_pane0->setFrameShape(QFrame::NoFrame);
    m_indicators->hide();
    m_portPane->hide();
    // Clears the connection text, so a caller with a prompt to show must set it after this call.
    m_pane0->setText(QString());
}

// Keeps the text for later as well as showing it, because a menu prompt may replace it in the
// pane. The pane is repainted at once instead of at the next turn of the event loop. With no link
// there is only the text to update.
void CMainFrame::SetConnection(const char* text, int detected) {
    m_connectionText = Text(text);
    m_pane0->setText(m_connectionText);
    m_pane0->repaint();
    if (CControllerLink* link = GetLink())
        link->SetDetected(detected);
}

// The link is marked as detected before identification starts, the same condition that the
// Identify on Connect command checks before it calls OnConnected.
void CMainFrame::OnControllerConnected() {
    SetConnection(kConnected, 1);
    TRACE_ENTRY(kConnected);
    m_identification->OnConnected();
}

void CMainFrame::OnControllerLost() {
    SetConnection(kNotConnected, 0);
    TRACE_ENTRY(kNotConnected);
    m_identification->OnLost();
}

// Sends a request made from the function code alone and returns; nothing here waits for the
// answer.
void CMainFrame::SendQuery(std::uint8_t functionCode) {
    const std::vector<std::uint8_t> body = QueryBody(functionCode);
    SendRequest(body.data(), static_cast<int>(body.size()));
}

void CMainFrame::OnSysteminfoFirmware() {
    SendQuery(QRY_CODE_VERS);
    TRACE_ENTRY("OnSysteminfoFirmware");
}

void CMainFrame::OnSysteminfoSerialnumbers() {
    SendQuery(QRY_DEV_SNUM);
}

void CMainFrame::OnSysteminfoSplitterstatus() {
    SendQuery(QRY_DEV_STATES);
}

void CMainFrame::OnFileNew() {
    TRACE_ENTRY("OnFileNew");
    // Read before the wizard runs, because the undo step needs the name the setup had beforehand.
    const std::string path = m_doc.GetPathName();
    CMyPropertySheet sheet(this);
    sheet.SetWizardMode();
    const int result = sheet.DoModal();
    // Undoing it gives the setup its previous name back, so the saved state stays the one
    // saved under that name.
    m_view->History().RecordRenamed(QStringLiteral("New Setup"), path);
    // The last send was of the setup before; the controller attached is still the same.
    if (result == QDialog::Accepted)
        LearnedFromController().ForgetSetup();
}

void CMainFrame::OnZonesetupsBackgroundmusic() {
    TRACE_ENTRY("OnZonesetupsBackgroundmusic");
    OnProperties(2);
}

void CMainFrame::OnZonesetupOptions() {
    TRACE_ENTRY("OnZonesetupOptions");
    OnProperties(3);
}

// Page 2 opens Background Music and page 3 Options; another number only leaves the trace entry.
// The sheet's result is not looked at, so the undo history is told after a cancelled sheet too.
void CMainFrame::OnProperties(int page) {
    TRACE_ENTRY("OnProperties");
    if (page == 2) {
        CPropertySheet sheet(this);
        CCommPropertyPage music;
        // The sheet is given the address of a local page, so it must be finished with it before
        // this block ends; DoModal returning first ensures that.
        sheet.AddPage(&music);
        sheet.DoModal();
        m_view->History().Record(QStringLiteral("Background Music"));
    } else if (page == 3) {
        CPropertySheet sheet(this);
        CMyPropertyPage5 options;
        sheet.AddPage(&options);
        sheet.DoModal();
        m_view->History().Record(QStringLiteral("Options"));
    }
}

void CMainFrame::OnAppAbout() {
    CAboutDialog about(this);
    about.exec();
}

// A highlighted menu command gives its own topic; otherwise it is the main window's. OnMenuHidden
// resets the command to 0, so a closed menu does not influence later help requests.
unsigned CMainFrame::CurrentHelpContext() const {
    if (m_highlightedCommand != 0)
        return HID_BASE_COMMAND + static_cast<unsigned>(m_highlightedCommand);
    return HID_BASE_RESOURCE + IDR_MAINFRAME;
}

void CMainFrame::OnHelp() {
    WinHelp(CurrentHelpContext(), HELP_CONTEXT);
}

// The number in data is used as a topic only with HELP_CONTEXT; with another command, 0 is passed
// in its place.
void CMainFrame::WinHelp(std::uintptr_t data, unsigned command) {
    HtmlHelpA(this, kHelpFileName, HH_HELP_CONTEXT, command == HELP_CONTEXT ? data : 0);
}

void CMainFrame::LoadForm() {
    m_view->OnInitialUpdate();
    // Filling the form is part of opening: the setup has not been changed by the user.
    m_doc.SetModifiedFlag(false);
}

void CMainFrame::UpdateTitle() {
    // "site* - ..." while the setup holds changes that are not saved.
    const QString mark = m_doc.IsModified() ? QStringLiteral("*") : QString();
    setWindowTitle(CSetupFiles::FromPath(m_doc.GetTitle()) + mark + QStringLiteral(" - ") +
                   Text(kAppTitle));
}

// The placeholder shows only when the list is empty. Paths beyond the number of entries created
// are not shown, and entries beyond the number of paths are hidden.
void CMainFrame::UpdateRecentFiles() {
    const QStringList& paths = m_recent.Paths();
    m_recentPlaceholder->setVisible(paths.isEmpty());
    for (int i = 0; i < m_recentActions.size(); ++i) {
        QAction* action = m_recentActions[i];
        action->setVisible(i < paths.size());
        if (i < paths.size())
            action->setText(
                QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(paths[i]).replace(
                    QLatin1Char('&'), QStringLiteral("&&"))));
    }
}

// "&Undo Clear Logical Zones": the menu names the step it would take (its key follows).
static QString HistoryCommandText(const char* verb, const QString& step) {
    QString text = QString::fromLatin1(verb);
    if (!step.isEmpty())
        text += QLatin1Char(' ') + step;
    return text;
}

// A disabled action's shortcut does not fire either, so these states must be right even when the
// menu is never opened. That is why the view's and the undo stack's signals lead here as well as
// the Edit menu opening.
void CMainFrame::UpdateEditCommands() {
    const QUndoStack& history = m_view->History().Stack();
    Command(ID_EDIT_UNDO)->setEnabled(history.canUndo());
    Command(ID_EDIT_UNDO)->setText(HistoryCommandText("&Undo", history.undoText()));
    Command(ID_EDIT_REDO)->setEnabled(history.canRedo());
    Command(ID_EDIT_REDO)->setText(HistoryCommandText("&Redo", history.redoText()));
    Command(ID_EDIT_CUT)->setEnabled(m_view->IsCutEnabled());
    Command(ID_EDIT_COPY)->setEnabled(m_view->IsCopyEnabled());
    Command(ID_EDIT_PASTE)->setEnabled(m_view->IsPasteEnabled());
}

// The link's three notifications are consumed here and do not reach QMainWindow.
bool CMainFrame::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == kControllerConnectedEvent) {
        OnControllerConnected();
        return true;
    }
    if (type == kControllerLostEvent) {
        OnControllerLost();
        return true;
    }
    if (type == kMessageQueuedEvent) {
        // Until a hook is set the notification is taken without effect.
        if (m_messageQueued)
            m_messageQueued();
        return true;
    }
    // Pane 0 shows the connection text and, only while a menu is open, the command prompts.
    if (type == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The window's place is stored only once closing is certain. When SaveModified returns false
    // the event is ignored and the window stays open with the setup untouched by this handler.
    if (m_files.SaveModified()) {
        RememberPlace(*this);
        event->accept();
    } else
        event->ignore();
}

// Only the first address in the drag decides; without acceptance here Qt delivers no drop to the
// window.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && IsSetupFile(urls.constFirst()))
        event->acceptProposedAction();
}

// Opens the first file only, whatever else was dropped with it, and applies the same test as
// dragEnterEvent.
void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !IsSetupFile(urls.constFirst()))
        return;
    event->acceptProposedAction();
    activateWindow();
    m_files.OpenDocumentFile(urls.constFirst().toLocalFile());
}

void CMainFrame::changeEvent(QEvent* event) {
    // While another window is active this one receives no key events, so the indicators may be out
    // of date when it becomes active again. Losing activation needs no refresh.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_indicators->Refresh();
    QMainWindow::changeEvent(event);
}

// Unlike WatchMenu, this takes over the status bar at the first highlighted entry rather than when
// the menu opens. OnInitMenuPopup is called on every highlight, but its guard lets only the first
// one save the pane. The prompt is set last because that first call clears the pane.
void CMainFrame::WatchContextMenu(QMenu* menu) {
    connect(menu, &QMenu::hovered, this, [this](QAction* action) {
        m_highlightedCommand = action->data().toInt();
        OnMenuSelect(m_highlightedCommand, false);
        OnInitMenuPopup();
        m_pane0->setText(action->statusTip());
    });
    // A context menu is not in m_topMenus, so once it hides, OnMenuHidden restores the status bar
    // unless a menu of the bar is open.
    connect(menu, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, &CMainFrame::OnMenuHidden); });
}
