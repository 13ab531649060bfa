/*
 * Shows the program's HTML help in a window of its own. ShowTopic turns a numeric help context
 * into a page name through PageForContext, splits off the anchor, loads the page into the text
 * browser and brings the window to the front. Before showing, StayUsable ties the window to the
 * active modal dialog, or else to its parent. Contexts are a base plus a command or resource
 * identifier, looked up first in two numeric ranges and then in kTopics, with index.html as the
 * fallback.
 */
#include "HelpWindow.h"

#include "ProgramData.h"
#include "resource.h"

#include <QApplication>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The context is the full sum of base and identifier, as ShowTopic receives it. The page is a file
// name, with "#" and an anchor when one section is meant.
struct Topic {
    unsigned context;
    const char* page;
};

// Commands and buttons, each with the place in the user's guide that explains it.
constexpr Topic kTopics[] = {
    {HID_BASE_COMMAND + ID_FILE_NEW, "setup.html#the-new-setup-wizard"},
    {HID_BASE_COMMAND + ID_FILE_OPEN, "setup.html#files"},
    {HID_BASE_COMMAND + ID_FILE_SAVE, "setup.html#files"},
    {HID_BASE_COMMAND + ID_FILE_SAVE_AS, "setup.html#files"},
    {HID_BASE_COMMAND + ID_FILE_REVERT, "setup.html#files"},
    {HID_BASE_COMMAND + ID_FILE_IMPORT_SPREADSHEET, "spreadsheets.html"},
    {HID_BASE_COMMAND + ID_FILE_EXPORT_SPREADSHEET, "spreadsheets.html"},
    {HID_BASE_COMMAND + ID_EDIT_UNDO, "setup.html#undo-and-redo"},
    {HID_BASE_COMMAND + ID_EDIT_REDO, "setup.html#undo-and-redo"},
    {HID_BASE_COMMAND + ID_EDIT_CUT, "setup.html#the-form"},
    {HID_BASE_COMMAND + ID_EDIT_COPY, "setup.html#the-form"},
    {HID_BASE_COMMAND + ID_EDIT_PASTE, "setup.html#the-form"},
    {HID_BASE_COMMAND + IDC_CLEAR_ALL, "setup.html#zone-codes"},
    {HID_BASE_COMMAND + ID_ZONESETUPS_BACKGROUNDMUSIC, "setup.html#background-music"},
    {HID_BASE_COMMAND + ID_ZONESETUP_OPTIONS, "setup.html#options"},
    {HID_BASE_COMMAND + IDC_SEND_CONFIG, "programming.html#send-configuration"},
    {HID_BASE_COMMAND + IDC_GET_CONFIG, "programming.html#get-configuration"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_FIRMWARE, "controller.html#system-info"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_SERIALNUMBERS, "controller.html#system-info"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_SPLITTERSTATUS, "controller.html#system-info"},
    {HID_BASE_COMMAND + IDC_CLEAR_OUTPUT, "log.html"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_PORT, "connecting.html"},
    {HID_BASE_COMMAND + ID_PORT_AUTOMATIC, "connecting.html"},
    {HID_BASE_COMMAND + ID_PORT_OTHER, "connecting.html#which-port"},
    {HID_BASE_COMMAND + ID_HELP_CONNECTING, "connecting.html"},
    {HID_BASE_COMMAND + ID_PORT_PANE, "connecting.html"},
    {HID_BASE_COMMAND + ID_PORT_NETWORK, "network.html"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_IDENTIFY, "controller.html#identification-on-connect"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_NAME, "controller.html#names-for-controllers"},
    {HID_BASE_COMMAND + ID_FILE_EXPORT_REPORT, "report.html"},
    {HID_BASE_COMMAND + ID_FILE_PRINT_REPORT, "report.html"},
    {HID_BASE_COMMAND + ID_FILE_OPEN_REPORT, "report.html"},
    {HID_BASE_COMMAND + ID_VIEW_INSTALLATION, "report.html"},
    {HID_BASE_COMMAND + ID_CONTROLLER_SENDVERIFY, "programming.html#send-and-verify"},
    {HID_BASE_COMMAND + ID_CONTROLLER_COMPARE, "programming.html#compare-with-zone-controller"},
    {HID_BASE_COMMAND + ID_CONTROLLER_RESTORE, "programming.html#restore-backup"},
    {HID_BASE_COMMAND + ID_CONTROLLER_BACKUPS_FOLDER, "programming.html#backups"},
    {HID_BASE_RESOURCE + IDR_MAINFRAME, "index.html"},
    {HID_BASE_RESOURCE + IDD_NAME_SETUP, "setup.html#the-new-setup-wizard"},
    {HID_BASE_RESOURCE + IDD_SYSTEM_SETUP, "setup.html#the-new-setup-wizard"},
    {HID_BASE_RESOURCE + IDD_BACKGROUND_MUSIC, "setup.html#background-music"},
    {HID_BASE_RESOURCE + IDD_OPTIONS, "setup.html#options"},
};

} // namespace

// Qt::Window makes this a top-level window although it has a parent, which still owns it.
CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("QR7 Paxmere Programmer 2 Help"));
    setAccessibleName(windowTitle());
    m_browser = new QTextBrowser(this);
    m_browser->setAccessibleName(QStringLiteral("Help topic"));
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    contents->setAccessibleName(QStringLiteral("Contents"));
    // Context 0 stands for no topic, so PageForContext falls through to index.html.
    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(0); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(contents, 0, Qt::AlignLeft);
    layout->addWidget(m_browser);
    resize(640, 560);
}

QString CHelpWindow::PageForContext(unsigned context) {
    // Port entries of the menu take consecutive identifiers, so a range covers them and kTopics
    // need not list each. The upper bound is exclusive: with a count of 3, the offsets 0, 1 and 2
    // match. The ranges are tested before the table and win over an entry with the same number.
    if (context >= HID_BASE_COMMAND + ID_PORT_FIRST &&
        context < HID_BASE_COMMAND + ID_PORT_FIRST + ID_PORT_COUNT)
        return QStringLiteral("connecting.html");
    if (context >= HID_BASE_COMMAND + ID_PORT_NETWORK_RECENT &&
        context < HID_BASE_COMMAND + ID_PORT_NETWORK_RECENT + ID_PORT_NETWORK_RECENT_COUNT)
        return QStringLiteral("network.html");
    // The first match wins, so a second entry for the same context would have no effect.
    for (const Topic& topic : kTopics)
        if (topic.context == context)
            return QString::fromLatin1(topic.page);
    return QStringLiteral("index.html");
}

void CHelpWindow::ShowTopic(unsigned context) {
    const QString topic = PageForContext(context);
    // For "setup.html#options" the mark is 10: left(10) gives "setup.html" and mid(11) gives
    // "options". Without an anchor the mark is -1, and left(-1) returns the whole string, so
    // "log.html" passes unchanged.
    const qsizetype mark = topic.indexOf('#');
    QUrl page = ProgramDataUrl(QStringLiteral("help/") + topic.left(mark));
    if (mark >= 0)
        page.setFragment(topic.mid(mark + 1));
    m_browser->setSource(page);
    // Called before show(), so the window already has its owner when it appears. It runs for each
    // topic, so help asked for after a sheet has closed goes back to the parent window.
    StayUsable();
    show();
    raise();
    activateWindow();
}

// A modal sheet blocks every window but its own, so help asked for from a sheet belongs to the
// sheet while it is open and can be scrolled and followed beside it.
void CHelpWindow::StayUsable() {
    QWidget* owner = QApplication::activeModalWidget();
    // The help window cannot be its own transient parent, so in that case, as with no modal
    // widget, the parent widget's window is used.
    if (!owner || owner == this)
        owner = parentWidget();
    // windowHandle() is null until a widget has a native window; without one there is nothing to
    // attach to and the present owner stays.
    QWindow* ownerWindow = owner ? owner->window()->windowHandle() : nullptr;
    if (!ownerWindow)
        return;
    // Forces the native window into being, since windowHandle() would otherwise be null before the
    // first show().
    create();
    windowHandle()->setTransientParent(ownerWindow);
}

QString CHelpWindow::CurrentPage() const {
    const QUrl source = m_browser->source();
    // Read from the browser, so it follows links the user has clicked. The folder is dropped,
    // which gives the same form as PageForContext, such as "setup.html#options".
    return source.hasFragment() ? source.fileName() + '#' + source.fragment() : source.fileName();
}
