// The whole program on zcsim: the controller unplugged while a menu is open, and the program
// closed with the controller attached and log lines queued.

#include "AppFixture.h"
#include "ControllerLink.h"
#include "LinkAccess.h"
#include "LogFile.h"
#include "MainFrm.h"
#include "resource.h"

#include <QAction>
#include <QMenu>

#include <cstdio>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

const char* const kRefusal = "Command failed! The Zone Controller was not detected.";

class AppFaults : public AppFixture {
protected:
    QMenu* OpenMenu(int index) {
        QMenu* menu = Frame()->TopMenu(index);
        menu->popup(Frame()->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
        return menu;
    }
    bool OutputHas(const QString& line) const { return OutputLines().contains(line); }
    // The terminal zcsim made, as it said when it was plugged in last.
    std::string TerminalPath() const {
        std::string path;
        for (const std::string& line : m_sim.Lines())
            if (line.rfind("plugged ", 0) == 0)
                path = line.substr(8);
        return path;
    }
    // Whether this process still holds the terminal open.
    static bool HoldsOpen(const std::string& device) {
        std::error_code ignored;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
            std::error_code error;
            if (std::filesystem::read_symlink(fd.path(), error).string() == device)
                return true;
        }
        return false;
    }
};

TEST_F(AppFaults, UnplugWhileAMenuIsOpen) {
    const std::string start = ReadLog();
    const int lostBefore = LogEntries(start, kNotConnected.toStdString());
    const int connectedBefore = LogEntries(start, kConnected.toStdString());

    QMenu* menu = OpenMenu(4);
    // Queued while the menu is open, and not dispatched before it has closed.
    ASSERT_TRUE(m_sim.Command("diag before the loss"));
    ASSERT_TRUE(WaitUntil([this] { return m_delivered == 1; }));
    ASSERT_TRUE(m_sim.Command("unplug"));
    ASSERT_TRUE(WaitUntil([this] { return Frame()->ConnectionText() == kNotConnected; }));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(GetLink()->IsDetected(), 0);
    EXPECT_FALSE(OutputHas("before the loss"));

    // Every command is refused with the box while the controller is away.
    menu->hide();
    for (int command : {ID_SYSTEMINFO_FIRMWARE, ID_SYSTEMINFO_SERIALNUMBERS,
                        ID_SYSTEMINFO_SPLITTERSTATUS, IDC_SEND_CONFIG})
        Frame()->Command(command)->trigger();
    EXPECT_EQ(CountBoxes(kRefusal), 4);
    ASSERT_TRUE(WaitUntil([this] { return OutputHas("before the loss"); }));

    ASSERT_TRUE(m_sim.Command("plug"));
    ASSERT_TRUE(WaitUntil([this] { return Frame()->ConnectionText() == kConnected; }));
    Frame()->Command(ID_SYSTEMINFO_FIRMWARE)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return OutputHas("Zone Controller Firmware version: 02.05"); }));
    EXPECT_EQ(CountBoxes(kRefusal), 4);

    const std::string log = ReadLog();
    EXPECT_EQ(LogEntries(log, kNotConnected.toStdString()), lostBefore + 1);
    EXPECT_EQ(LogEntries(log, kConnected.toStdString()), connectedBefore + 1);
    EXPECT_EQ(LogEntries(log, "before the loss"), 1);
}

// Closing with the controller attached and lines waiting for the next flush: the worker has
// closed the device before the link is gone, and every queued line is on disk afterwards.
TEST_F(AppFaults, ExitWithTheControllerAttachedAndLinesQueued) {
    const std::string terminal = TerminalPath();
    ASSERT_FALSE(terminal.empty());
    ASSERT_TRUE(HoldsOpen(terminal));
    std::vector<std::string> texts;
    for (int k = 0; k < 5; ++k) {
        texts.push_back("queued line " + std::to_string(k));
        ASSERT_TRUE(m_sim.Command("diag " + texts.back()));
    }
    ASSERT_TRUE(WaitUntil([&] { return OutputHas(QString::fromStdString(texts.back())); }));
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> guard(g_logFile.m_lock);
        path = g_logFile.Path();
        ASSERT_FALSE(g_logFile.m_pending.empty()) << "no line was waiting for a flush";
        EXPECT_NE(g_logFile.m_pending.back().find(texts.back()), std::string::npos);
    }
    // More messages on their way while the program closes.
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(m_sim.Command("diag in flight " + std::to_string(k)));

    ExitProgram();
    EXPECT_EQ(GetLink(), nullptr);
    EXPECT_FALSE(HoldsOpen(terminal));
    {
        std::lock_guard<std::recursive_mutex> guard(g_logFile.m_lock);
        EXPECT_TRUE(g_logFile.m_pending.empty());
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& line : texts)
        EXPECT_EQ(LogEntries(text.str(), line), 1) << line;
    EXPECT_EQ(LogEntries(text.str(), kConnected.toStdString()), 1);
}

// The log's folder goes while the program runs (a file takes its place, so it cannot be made
// again), then comes back: the program goes on showing lines, the user is told, and every
// line reaches the disk once the folder is back, after those written before.
TEST_F(AppFaults, LogFolderGoneWhileRunning) {
    std::string folder;
    {
        std::lock_guard<std::recursive_mutex> guard(g_logFile.m_lock);
        folder = g_logFile.m_folder;
    }
    const std::string away = m_folder.PathOf("install.away");
    TempFolder::WriteFile(away, {'x'});
    ASSERT_TRUE(m_sim.Command("diag written before"));
    ASSERT_TRUE(WaitUntil([this] { return OutputHas("written before"); }));
    const std::string before = ReadLog();
    ASSERT_EQ(LogEntries(before, "written before"), 1);

    ASSERT_EQ(::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, away.c_str(), RENAME_EXCHANGE), 0);
    for (int k = 0; k < 3; ++k) {
        // The next entry finds a flush due, as it would 15 s later.
        {
            std::lock_guard<std::recursive_mutex> guard(g_logFile.m_lock);
            g_logFile.m_lastFlush = 0;
        }
        const std::string text = "while gone " + std::to_string(k);
        ASSERT_TRUE(m_sim.Command("diag " + text));
        ASSERT_TRUE(WaitUntil([&] { return OutputHas(QString::fromStdString(text)); }));
    }
    EXPECT_GE(CountBoxes("LogFile open error: Not a directory"), 3);
    Frame()->Command(ID_SYSTEMINFO_FIRMWARE)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return OutputHas("Zone Controller Firmware version: 02.05"); }));

    ASSERT_EQ(::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, away.c_str(), RENAME_EXCHANGE), 0);
    const std::string log = ReadLog();
    EXPECT_EQ(log.rfind(before, 0), 0u) << "the lines written before changed";
    const std::size_t first = log.find(" : while gone 0");
    const std::size_t last = log.find(" : while gone 2");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(last, std::string::npos);
    EXPECT_LT(first, last);
    EXPECT_EQ(LogEntries(log, "Zone Controller Firmware version: 02.05"), 1);
}

} // namespace
