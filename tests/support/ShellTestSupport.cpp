#include "ShellTestSupport.h"

#include "ConnectIdentification.h"
#include "FileSystemName.h"
#include "LogFile.h"
#include "PxcconfigView.h"
#include "pxcconfigDoc.h"

#include "ConnectIdentification.h"
#include <QDir>

#include <QSettings>

#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string ReadStartupLog(const QString& folder) {
    {
        std::lock_guard guard(g_logFile.m_lock);
        g_logFile.FlushPending();
    }
    return ReadFile(ToFileSystemName(folder) + "/logstartup.txt");
}

std::string ReadLog() {
    std::string path;
    {
        std::lock_guard guard(g_logFile.m_lock);
        g_logFile.FlushPending();
        path = g_logFile.Path();
    }
    return ReadFile(path);
}

void ShellTest::SetUp() {
    ASSERT_TRUE(m_folder.isValid());
    m_previousFolder = QDir::currentPath();
    QDir::setCurrent(m_folder.path());
    QDir(m_folder.path()).mkpath(QStringLiteral("install"));
    qputenv("PXCCONFIG_LOG_DIR",
            ToFileSystemName(m_folder.filePath(QStringLiteral("install"))).c_str());
    qputenv("PXCCONFIG_NOSPLASH", "1");
    // No device unless a test starts the simulator.
    qputenv("PXCCONFIG_PORT",
            ToFileSystemName(m_folder.filePath(QStringLiteral("no-device"))).c_str());
    {
        // Entries written before the keystroke log opens go to a start-up file of this folder.
        std::lock_guard guard(g_logFile.m_lock);
        g_logFile.FlushPending();
        g_logFile.m_folder = ToFileSystemName(m_folder.filePath(QStringLiteral("install")));
        g_logFile.m_fileName = "/logstartup.txt";
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       m_folder.filePath(QStringLiteral("settings")));
    // A program that sends nothing unasked, so that a test sees only what it asks for; the
    // tests of identification on connect turn it on.
    CConnectIdentification::SetEnabled(false);
}

void ShellTest::TearDown() {
    if (m_app) {
        // Whatever the test left modified is dropped, not saved.
        m_boxes.SetAnswer([](const BoxRequest& request) {
            return request.buttons == BoxButtons::YesNoCancel ? BoxAnswer::No : BoxAnswer::Ok;
        });
        m_app->ExitInstance();
        m_app.reset();
    }
    QDir::setCurrent(m_previousFolder);
}

bool ShellTest::Start(const QStringList& arguments) {
    // The form's module state lives once per process, as in the program; each start here is
    // a new program.
    g_fillCombos = true;
    m_app = std::make_unique<CPxcconfigApp>();
    return m_app->InitInstance(arguments);
}

QString ShellTest::WriteSetup(const QString& name, const std::string& firstLabel) {
    CPxcconfigDoc setup;
    setup.SetAudioClass(0);
    setup.SetSplitterCount(2);
    setup.SetSilenceTimeout(10);
    setup.SetMaxPagingEnabled(1);
    setup.SetMaxPagingDuration(1);
    setup.SetGroupLabel(firstLabel, 0);
    setup.SetZoneCode(0, 0, 1);
    setup.SetZoneCode(0, 1, 2);
    const QString path = m_folder.filePath(name);
    EXPECT_TRUE(setup.OnSaveDocument(ToFileSystemName(path)));
    return path;
}
