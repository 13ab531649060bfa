/*
 * Prepares a programming test and offers it ways to wait and to look back at the traffic. SetUp
 * gives the test a data folder of its own, StartOn starts zcsim and then the program on its port,
 * and Run triggers a command and notes the box count that WaitForEndBox later compares with.
 */
#include "ProgrammingFixture.h"

#include "ConnectIdentification.h"
#include "ProgramNames.h"
#include "PxcconfigView.h"
#include "resource.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include <algorithm>
#include <filesystem>

void ProgrammingTest::SetUp() {
    ShellTest::SetUp();
    m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // An unset variable and an empty one both read as empty, so whether it was set is kept
    // separately for TearDown.
    m_previousDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Folder() + QStringLiteral("/data")));
}

void ProgrammingTest::TearDown() {
    ShellTest::TearDown();
    m_sim.Stop();
    if (m_hadDataHome)
        qputenv("XDG_DATA_HOME", m_previousDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
}

void ProgrammingTest::StartOn(const std::vector<std::string>& simOptions) {
    ASSERT_TRUE(m_sim.Start(simOptions));
    // Set before the program starts, and after zcsim, whose link path it names.
    qputenv("PXCCONFIG_PORT", QByteArray::fromStdString(m_sim.LinkPath()));
    m_site = WriteSetup("site.pxc", "Lobby");
    ASSERT_TRUE(Start({m_site}));
    ASSERT_TRUE(WaitUntil(
        [this] { return Frame()->PaneText() == QStringLiteral("Zone Controller is connected."); }));
}

void ProgrammingTest::Run(int command) {
    // Counted before the trigger, since a box may already be shown while it runs.
    m_boxesSeen = m_boxes.Boxes().size();
    Frame()->Command(command)->trigger();
}

std::string ProgrammingTest::WaitForEndBox(int timeoutMs) {
    const bool ended =
        WaitUntil([this] { return !Commands()->IsBusy() && m_boxes.Boxes().size() > m_boxesSeen; },
                  timeoutMs);
    if (!ended)
        return "(no box)";
    return m_boxes.Boxes().back().text;
}

std::vector<std::string> ProgrammingTest::RequestsBefore() {
    // The runs identify the controller with a firmware query of their own: the marker is the
    // one asked now.
    const auto firmwareQueries = [this] {
        const std::vector<std::string> lines = m_sim.Lines();
        return std::count(lines.begin(), lines.end(), "request 00 FD 06 01");
    };
    const auto before = firmwareQueries();
    Frame()->Command(ID_SYSTEMINFO_FIRMWARE)->trigger();
    if (!WaitUntil([&] { return firmwareQueries() > before; }))
        return {"(the firmware query did not arrive)"};
    std::vector<std::string> requests;
    auto seen = before;
    // With two earlier firmware queries, seen goes 2, 1, 0 and the third ends the loop; the
    // earlier two stay in the result.
    for (const std::string& line : m_sim.Lines()) {
        if (line == "request 00 FD 06 01" && seen-- == 0)
            break;
        // Cut to the length of kConfigCommand so that a configuration's contents do not matter.
        if (line.rfind("request ", 0) == 0)
            requests.push_back(line.substr(0, std::string(kConfigCommand).size()));
    }
    return requests;
}

QStringList ProgrammingTest::OutputLines() const {
    QStringList lines;
    const QListWidget* output = Frame()->GetActiveView()->Controls().output;
    for (int i = 0; i < output->count(); ++i)
        lines << output->item(i)->text();
    return lines;
}

std::string ProgrammingTest::BackupFolder() const {
    return CControllerCommands::DataFolder() + "/backups/site/" +
           Frame()->Identification()->Current().identity.Fingerprint();
}

std::vector<std::string> ProgrammingTest::BackupFiles() const {
    std::vector<std::string> files;
    // A folder that does not exist yet gives an empty list, not an exception.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(BackupFolder(), ignored))
        if (entry.path().extension() == kSetupExtension)
            files.push_back(entry.path().string());
    // Directory order is unspecified; tests rely on the sorted one.
    std::sort(files.begin(), files.end());
    return files;
}
