/*
 * Runs the whole program against a simulator process for one test, with its working files in a
 * temporary folder. SetUp prepares box answers, folders, environment, log and settings before it
 * starts the simulator, saves a setup file and opens the program on it, and then waits for the
 * connected text. The log is a global that outlives the program, so its fields are changed under
 * its own lock. The helpers read results back from the log file, the output list and the recorded
 * boxes.
 */
#include "AppFixture.h"

#include "BuildPaths.h"
#include "ConnectIdentification.h"
#include "IdleDispatcher.h"
#include "LogFile.h"
#include "MainFrm.h"
#include "PortDiscovery.h"
#include "PxcconfigView.h"
#include "pxcconfigDoc.h"

#include <QDir>
#include <QListWidget>
#include <QSettings>

#include <fstream>
#include <sstream>

void AppFixture::SetUp() {
    m_boxes.SetAnswer([](const BoxRequest& request) {
        if (request.buttons == BoxButtons::YesNoCancel)
            return BoxAnswer::No; // nothing the test leaves modified is saved
        return FirstButton(request.buttons);
    });
    m_previousFolder = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(m_folder.Path()));
    const std::string install = m_folder.PathOf("install");
    QDir().mkpath(QString::fromStdString(install));
    qputenv("PXCCONFIG_LOG_DIR", QByteArray::fromStdString(install));
    qputenv("PXCCONFIG_NOSPLASH", "1");
    {
        // Lines still pending go to the previous path before the folder changes, so they cannot
        // turn up in this test's log and upset its counts.
        std::lock_guard<std::recursive_mutex> guard(g_logFile.m_lock);
        g_logFile.FlushPending();
        g_logFile.m_folder = install;
        g_logFile.m_fileName = "/logstartup.txt";
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(m_folder.PathOf("settings")));
    // Only what a test sends goes to the simulator.
    CConnectIdentification::SetEnabled(false);

    ASSERT_TRUE(m_sim.Start());
    qputenv(kPortVariable, QByteArray::fromStdString(m_sim.LinkPath()));
    // An installation of two CLASS_A splitters, as zcsim's.
    CPxcconfigDoc setup;
    setup.SetSplitterCount(2);
    setup.SetSilenceTimeout(10);
    setup.SetMaxPagingDuration(1);
    const std::string site = m_folder.PathOf("site.pxc");
    ASSERT_TRUE(setup.OnSaveDocument(site));
    g_fillCombos = true;
    m_app = std::make_unique<CPxcconfigApp>();
    ASSERT_TRUE(m_app->InitInstance({QString::fromStdString(site)}));
    // The hook needs the main window, so it goes in after InitInstance, and m_delivered leaves out
    // whatever was queued earlier.
    Frame()->SetMessageQueuedHook([this] {
        ++m_delivered;
        m_app->IdleDispatcher()->Kick();
    });
    ASSERT_TRUE(WaitUntil([this] { return Frame()->ConnectionText() == kConnected; }));
}

void AppFixture::TearDown() {
    ExitProgram();
    // The log and the settings outlive the program here; what they write after it has ended
    // goes to the build folder, not into the test's folder once it is removed.
    {
        std::lock_guard<std::recursive_mutex> guard(g_logFile.m_lock);
        g_logFile.FlushPending();
        g_logFile.m_folder = BuildPath("tests/reliability/app-scratch");
        g_logFile.m_fileName = "/logstartup.txt";
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(BuildPath("tests/reliability/app-scratch/settings")));
    // The program has already ended, so stopping the simulator cannot reach it as a lost
    // controller.
    m_sim.Stop();
    QDir::setCurrent(m_previousFolder);
}

void AppFixture::ExitProgram() {
    // Null when SetUp stopped at a failed assertion or when the test has already closed the
    // program; TearDown runs in both cases.
    if (!m_app)
        return;
    m_app->ExitInstance();
    m_app.reset();
}

std::string AppFixture::ReadLog() {
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> guard(g_logFile.m_lock);
        g_logFile.FlushPending();
        path = g_logFile.Path();
    }
    // The path was copied under the lock, so the file is read without holding it. A file that
    // cannot be opened gives an empty text.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int AppFixture::LogEntries(const std::string& log, const std::string& text) {
    int count = 0;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t separator = line.find("-> : ");
        count += separator != std::string::npos && line.substr(separator + 5) == text ? 1 : 0;
    }
    return count;
}

CMainFrame* AppFixture::Frame() const {
    return m_app->MainFrame();
}

QStringList AppFixture::OutputLines() const {
    QStringList lines;
    const QListWidget* output = Frame()->GetActiveView()->Controls().output;
    for (int i = 0; i < output->count(); ++i)
        lines << output->item(i)->text();
    return lines;
}

int AppFixture::CountBoxes(const std::string& text) const {
    return m_boxes.Count(text);
}
