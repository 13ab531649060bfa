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

struct Topic {
    unsigned context;
    const char* page;
};

// Commands and buttons, each with the page that explains it.
constexpr Topic kTopics[] = {
    {HID_BASE_COMMAND + ID_FILE_NEW, "setup.html"},
    {HID_BASE_COMMAND + ID_FILE_OPEN, "setup.html"},
    {HID_BASE_COMMAND + ID_FILE_SAVE, "setup.html"},
    {HID_BASE_COMMAND + ID_FILE_SAVE_AS, "setup.html"},
    {HID_BASE_COMMAND + ID_FILE_REVERT, "setup.html"},
    {HID_BASE_COMMAND + ID_FILE_IMPORT_SPREADSHEET, "setup.html"},
    {HID_BASE_COMMAND + ID_FILE_EXPORT_SPREADSHEET, "setup.html"},
    {HID_BASE_COMMAND + ID_EDIT_UNDO, "zonecodes.html"},
    {HID_BASE_COMMAND + ID_EDIT_REDO, "zonecodes.html"},
    {HID_BASE_COMMAND + ID_EDIT_CUT, "zonecodes.html"},
    {HID_BASE_COMMAND + ID_EDIT_COPY, "zonecodes.html"},
    {HID_BASE_COMMAND + ID_EDIT_PASTE, "zonecodes.html"},
    {HID_BASE_COMMAND + IDC_CLEAR_ALL, "zonecodes.html"},
    {HID_BASE_COMMAND + ID_ZONESETUPS_BACKGROUNDMUSIC, "bgmusic.html"},
    {HID_BASE_COMMAND + ID_ZONESETUP_OPTIONS, "options.html"},
    {HID_BASE_COMMAND + IDC_SEND_CONFIG, "sending.html"},
    {HID_BASE_COMMAND + IDC_GET_CONFIG, "readback.html"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_FIRMWARE, "sysinfo.html"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_SERIALNUMBERS, "sysinfo.html"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_SPLITTERSTATUS, "sysinfo.html"},
    {HID_BASE_COMMAND + IDC_CLEAR_OUTPUT, "log.html"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_PORT, "connecting.html"},
    {HID_BASE_COMMAND + ID_PORT_AUTOMATIC, "connecting.html"},
    {HID_BASE_COMMAND + ID_HELP_CONNECTING, "connecting.html"},
    {HID_BASE_COMMAND + ID_PORT_PANE, "connecting.html"},
    {HID_BASE_COMMAND + ID_PORT_NETWORK, "connecting.html"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_IDENTIFY, "connecting.html"},
    {HID_BASE_COMMAND + ID_SYSTEMINFO_NAME, "connecting.html"},
    {HID_BASE_COMMAND + ID_FILE_EXPORT_REPORT, "report.html"},
    {HID_BASE_COMMAND + ID_FILE_PRINT_REPORT, "report.html"},
    {HID_BASE_COMMAND + ID_FILE_OPEN_REPORT, "report.html"},
    {HID_BASE_COMMAND + ID_VIEW_INSTALLATION, "report.html"},
    {HID_BASE_COMMAND + ID_CONTROLLER_SENDVERIFY, "safety.html"},
    {HID_BASE_COMMAND + ID_CONTROLLER_COMPARE, "safety.html"},
    {HID_BASE_COMMAND + ID_CONTROLLER_RESTORE, "safety.html"},
    {HID_BASE_COMMAND + ID_CONTROLLER_BACKUPS_FOLDER, "safety.html"},
    {HID_BASE_RESOURCE + IDR_MAINFRAME, "index.html"},
    {HID_BASE_RESOURCE + IDD_NAME_SETUP, "setup.html"},
    {HID_BASE_RESOURCE + IDD_SYSTEM_SETUP, "setup.html"},
    {HID_BASE_RESOURCE + IDD_BACKGROUND_MUSIC, "bgmusic.html"},
    {HID_BASE_RESOURCE + IDD_OPTIONS, "options.html"},
};

} // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("QR7 Paxmere Programmer 2 Help"));
    setAccessibleName(windowTitle());
    m_browser = new QTextBrowser(this);
    m_browser->setAccessibleName(QStringLiteral("Help topic"));
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    contents->setAccessibleName(QStringLiteral("Contents"));
    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(0); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(contents, 0, Qt::AlignLeft);
    layout->addWidget(m_browser);
    resize(640, 560);
}

QString CHelpWindow::PageForContext(unsigned context) {
    if ((context >= HID_BASE_COMMAND + ID_PORT_FIRST &&
         context < HID_BASE_COMMAND + ID_PORT_FIRST + ID_PORT_COUNT) ||
        (context >= HID_BASE_COMMAND + ID_PORT_NETWORK_RECENT &&
         context < HID_BASE_COMMAND + ID_PORT_NETWORK_RECENT + ID_PORT_NETWORK_RECENT_COUNT))
        return QStringLiteral("connecting.html");
    for (const Topic& topic : kTopics)
        if (topic.context == context)
            return QString::fromLatin1(topic.page);
    return QStringLiteral("index.html");
}

void CHelpWindow::ShowTopic(unsigned context) {
    m_browser->setSource(ProgramDataUrl(QStringLiteral("help/") + PageForContext(context)));
    StayUsable();
    show();
    raise();
    activateWindow();
}

// A modal sheet blocks every window but its own, so help asked for from a sheet belongs to the
// sheet while it is open and can be scrolled and followed beside it.
void CHelpWindow::StayUsable() {
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner || owner == this)
        owner = parentWidget();
    QWindow* ownerWindow = owner ? owner->window()->windowHandle() : nullptr;
    if (!ownerWindow)
        return;
    create();
    windowHandle()->setTransientParent(ownerWindow);
}

QString CHelpWindow::CurrentPage() const {
    return m_browser->source().fileName();
}
