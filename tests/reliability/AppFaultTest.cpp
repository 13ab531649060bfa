// The whole program on zcsim: the controller unplugged while a menu is open, and the program
// closed with the controller attached and log lines queued.

#include "AppFixture.h"
#include "ControllerLink.h"
#include "LinkAccess.h"
#include "LogFile.h"
#include "MainFrm.h"
#include "pxcconfigDoc.h"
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

// Hostile responses through the whole program: they come over the line from zcsim, are
// dispatched in idle time and land in boxes, the output list, the log and the setup.
TEST_F(AppFaults, HostileResponsesOverTheLine) {
    // The 54 bytes of zone group records: group IDs, then codes out of range.
    std::string groups;
    for (int i = 0; i < 54; ++i)
        groups += i % 6 == 0 ? " 5B" : " 63";
    const std::string bodies[] = {
        // Diagnostic text with 8-bit bytes, an escape byte and no terminating zero.
        "00 FD 07 0C 00 41 1B 42 FF 80 7F",
        // A configuration of 70 bytes whose zone count, 200, runs far past the body.
        "00 FD 06 02 00 01 02" + groups + " C8 00 00 00 00 00 00 00 00",
        // Never programmed (prompt, answered Yes) with every value out of range.
        "00 FD 06 02 0C 01 02" + groups + " 02 00 45 09 63 02 63",
        // Serial numbers holding zero bytes where the letters go.
        "00 FD 06 04 00 01 00 00 00 00 00 01 00",
        "00 FD 42 00",
        "00 FD 06 09 00",
        "00 FD 05 05 00",
        // Splitter states with a record cut short.
        "00 FD 06 03 00 00 FF FF FF 00 55",
        // Firmware versions with a tail shorter than a record.
        "00 FD 06 01 00 00 02 05 01",
    };
    int sent = 0;
    for (const std::string& body : bodies) {
        ASSERT_TRUE(m_sim.Command("frame " + body)) << body;
        ++sent;
    }
    ASSERT_TRUE(m_sim.Command("diag end of the hostile ones"));
    ASSERT_TRUE(WaitUntil([this] { return OutputHas("end of the hostile ones"); }));
    EXPECT_EQ(m_delivered, sent + 1);
    const QStringList lines = OutputLines();
    EXPECT_TRUE(lines.contains(QString::fromLatin1("A\x1b"
                                                   "B\xff\x80\x7f")));
    EXPECT_TRUE(lines.contains("ProcessConfigResp: Received message is too short (70 bytes)."));
    EXPECT_TRUE(lines.contains("ProcessIncomming: Invalid message type."));
    EXPECT_TRUE(lines.contains("ProcessQueryResp: Invalid function code."));
    EXPECT_TRUE(lines.contains(
        "Get Configuration Result: Error. Received an invalid Zone Paging Mode: 9."));
    EXPECT_TRUE(lines.contains(
        "Get Configuration Result: Error. Received an invalid Background Music zone data: 69."));
    EXPECT_EQ(CountBoxes("Zone Controller was never previously programmed.\nDisplay Zone "
                         "Controller system configuration anyway?"),
              1);
    EXPECT_EQ(CountBoxes("Zone Controller was successfully programmed."), 1);
    const CPxcconfigDoc& setup = *m_app->Setup();
    EXPECT_EQ(setup.m_bgMusic.size(), std::size_t{kZoneCount});
    EXPECT_EQ(setup.m_settings.size(), std::size_t{kSettingCount});
    EXPECT_EQ(setup.m_labels.size(), std::size_t{kLabelCount});
    for (const auto& group : setup.m_zoneGroups)
        EXPECT_EQ(group.size(), std::size_t{kComponentCount});
    // The program goes on: a real query still gets its answer.
    Frame()->Command(ID_SYSTEMINFO_FIRMWARE)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return OutputHas("Zone Controller Firmware version: 02.05"); }));
}

} // namespace
