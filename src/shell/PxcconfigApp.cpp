/*
 * Starts the program's parts in order of dependence and takes them down again. InitInstance()
 * makes the setup, then the window, then the receivers of link messages, and starts the link last.
 * From then on the idle dispatcher pops the link's messages and passes them to the processing
 * functions, woken by the window's hook. ExitInstance() stops the link before it frees what the
 * link reports to, and the destructor runs it before the window goes. An application-wide event
 * filter serves the splash window and Ctrl+A.
 */
#include "PxcconfigApp.h"

#include "ControllerContext.h"
#include "ControllerLink.h"
#include "CurrentSetup.h"
#include "Dispatcher.h"
#include "FileSystemName.h"
#include "FocusFrames.h"
#include "FrameLinkNotify.h"
#include "IdleDispatcher.h"
#include "LinkAccess.h"
#include "LogFile.h"
#include "MainFrm.h"
#include "OutputSink.h"
#include "PortMenu.h"
#include "PortPane.h"
#include "ProgramNames.h"
#include "PxcconfigView.h"
#include "QtMessageBox.h"
#include "RecentFileList.h"
#include "RequestWatch.h"
#include "SplashWindow.h"
#include "WindowPlace.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>

#include <clocale>

namespace {

const QString kDefaultSetup = QStringLiteral("setup") + QString::fromLatin1(kSetupExtension);
const char* const kNoDefaultSetup = "No setup.pxc here: starting a new setup. File > New names it.";

// Ctrl+A is About, also inside a text field, which would otherwise claim it for select-all.
bool IsAboutKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_A &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

// Outside the unnamed namespace because Q_INIT_RESOURCE declares a function that must be found at
// global scope.
static void InitResources() {
    Q_INIT_RESOURCE(pxcconfig);
    // The help pages, written from the user's guide at build time.
    Q_INIT_RESOURCE(help);
}

CPxcconfigApp::CPxcconfigApp()
    : m_controller(std::make_unique<CControllerContext>()),
      m_bound(std::make_unique<CContextBinding>(*m_controller)) {
    InitResources();
}

CPxcconfigApp::~CPxcconfigApp() {
    // Does little when the caller has already run it, since the pointers are null by then. The
    // window is freed explicitly below because it refers to the setup and the recent files.
    ExitInstance();
    qApp->removeEventFilter(this);
    SetActiveView(nullptr);
    m_frame.reset();
    if (GetCurrentSetup() == m_doc.get())
        SetCurrentSetup(nullptr);
}

// Joins the arguments so that an unquoted path with spaces survives: my and house.pxc become "my
// house.pxc". One pair of quotes around the whole is removed; a lone quote mark is too short to be
// a pair and stays.
QString CPxcconfigApp::RawCommandLine(const QStringList& arguments) {
    QString raw = arguments.join(QLatin1Char(' '));
    if (raw.size() >= 2 && raw.startsWith(QLatin1Char('"')) && raw.endsWith(QLatin1Char('"')))
        raw = raw.mid(1, raw.size() - 2);
    return raw;
}

bool CPxcconfigApp::InitInstance(const QStringList& arguments) {
    const QString raw = RawCommandLine(arguments);
    SetSplashEnabled(qEnvironmentVariable("PXCCONFIG_NOSPLASH") != QStringLiteral("1"));
    std::setlocale(LC_ALL, "");
    InstallQtMessageBoxHandler();
    qApp->installEventFilter(this);
    m_focusFrames = std::make_unique<CFocusFrames>();

    m_recent = std::make_unique<CRecentFileList>();
    m_doc = std::make_unique<CPxcconfigDoc>();
    SetCurrentSetup(m_doc.get());
    m_frame = std::make_unique<CMainFrame>(*m_doc, *m_recent);
    SetActiveView(m_frame->GetActiveView());

    // If the named file does not open, start-up ends here with no link made, which ExitInstance()
    // allows for.
    if (raw.isEmpty()) {
        m_doc->OnNewDocument();
        m_frame->LoadForm();
    } else if (!m_frame->Files().OpenDocumentFile(raw)) {
        return false;
    }

    ShowWhereLeft(*m_frame);
    m_frame->repaint();
    m_frame->setAcceptDrops(true);

    g_logFile.OpenKeystrokeLog(InstallFolder());

    // The receivers are registered before the link exists, so its first messages and port states
    // already find them.
    m_notify = std::make_unique<CFrameLinkNotify>(m_frame.get());
    m_requests = std::make_unique<CRequestWatch>(kPollingPeriodMs);
    m_notify->AddMessageReceiver(m_requests.get());
    m_notify->AddMessageReceiver(m_frame->Identification());
    m_notify->SetPortStateReceiver(m_frame->PortPane());
    m_link = std::make_unique<CControllerLink>(m_notify.get());
    // Set before Start(), so the first attempt already uses the saved port.
    m_link->SetChosenPort(ToFileSystemName(CPortMenu::SavedChoice()));
    SetLink(m_link.get());
    m_idle = std::make_unique<CIdleDispatcher>(
        [this] { return m_link ? m_link->PopMessage() : LinkMessage{}; },
        [](LinkMessageView message) { ProcessIncomming(message); },
        [](LinkMessageView message) { ProcessDuringRun(message); });
    m_frame->SetMessageQueuedHook([this] { m_idle->Kick(); });
    m_link->Start(kPollingPeriodMs);
    // Opened once the link runs: a box about the file then has the true connection state
    // behind it in the status bar.
    if (raw.isEmpty())
        OpenDefaultSetup();
    return true;
}

void CPxcconfigApp::OpenDefaultSetup() {
    if (QFileInfo::exists(kDefaultSetup)) {
        m_frame->Files().OpenDocumentFile(kDefaultSetup);
        return;
    }
    // A folder without one is a normal first start, not a fault.
    m_frame->GetActiveView()->AppendOutput(kNoDefaultSetup);
}

int CPxcconfigApp::ExitInstance() {
    BeginShutdownBoxes();
    if (m_link) {
        // The link must have stopped before it is freed, and it holds a pointer to m_notify, which
        // is therefore freed later. SetLink(nullptr) comes before the reset so that GetLink() does
        // not hand out a dead pointer.
        m_link->RequestStop();
        m_link->WaitStopped();
        SetLink(nullptr);
        m_link.reset();
    }
    m_idle.reset();
    m_requests.reset();
    m_notify.reset();
    g_logFile.FlushPending();
    EndShutdownBoxes();
    return 0;
}

int CPxcconfigApp::ActiveZoneCount() const {
    // The leading :: picks the free function; without it this method would call itself. The three
    // below do the same.
    return ::ActiveZoneCount();
}

int CPxcconfigApp::GetSilenceTimeout() const {
    return ::GetSilenceTimeout();
}

int CPxcconfigApp::GetMaxPagingEnabled() const {
    return ::GetMaxPagingEnabled();
}

int CPxcconfigApp::GetMaxPagingDuration() const {
    return ::GetMaxPagingDuration();
}

bool CPxcconfigApp::eventFilter(QObject* watched, QEvent* event) {
    if (FilterSplashInput(watched, event))
        return true;
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    // The filter is installed before the window is made, so m_frame may still be null. Other
    // windows, such as dialogs, keep their own Ctrl+A.
    if (!m_frame || !widget || widget->window() != m_frame.get() ||
        !IsAboutKey(static_cast<QKeyEvent*>(event)))
        return QObject::eventFilter(watched, event);
    // Ctrl+A is About in every field of the window. The field would claim it for select-all,
    // so the key is taken here: its override is accepted (no shortcut, no field sees it) and
    // the key press that follows opens About.
    event->accept();
    // About is opened from the event loop, after this key press has been dealt with, so its box
    // does not run inside the filter. With the window as context, the call is dropped if the
    // window goes first. The override alone opens nothing, or one key stroke would open About
    // twice.
    if (type == QEvent::KeyPress)
        QMetaObject::invokeMethod(
            m_frame.get(),
            [frame = m_frame.get()] {
                if (QAction* about = frame->Command(ID_APP_ABOUT); about && about->isEnabled())
                    about->trigger();
            },
            Qt::QueuedConnection);
    return true;
}
