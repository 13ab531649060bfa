#pragma once

#include "ControllerCommands.h"
#include "MainFrm.h"
#include "ShellTestSupport.h"
#include "ZcsimProcess.h"

#include <QString>

#include <string>
#include <vector>

// The program on site.pxc (two CLASS_A splitters, group 91 paging zones 1 and 2) with zcsim
// started on the options a test gives, and a data folder of the test's own for the backups.
class ProgrammingTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void StartOn(const std::vector<std::string>& simOptions);
    void Run(int command);
    CControllerCommands* Commands() const { return Frame()->Controller(); }
    // Waits until the command has ended with its box; the text of that box.
    std::string WaitForEndBox(int timeoutMs = 20000);
    // The requests zcsim had received (their first 4 body bytes), once a firmware query sent
    // now has arrived after them: requests reach it in order, so nothing else came between.
    std::vector<std::string> RequestsBefore();
    QStringList OutputLines() const;
    // The backups folder of site.pxc and the controller as identified ("unidentified" while
    // identification on connect is off); its backups (not their records).
    std::string BackupFolder() const;
    std::vector<std::string> BackupFiles() const;

    CZcsimProcess m_sim;
    QString m_site;

private:
    QByteArray m_previousDataHome;
    bool m_hadDataHome = false;
    std::size_t m_boxesSeen = 0;
};

inline constexpr const char* kVerified =
    "Verified: the Zone Controller holds the configuration sent.";
inline constexpr const char* kConfigQuery = "request 00 FD 06 02";
inline constexpr const char* kConfigCommand = "request 00 FD 05 05";
// A run's identification at its start: Firmware Versions, Splitter Status, Serial Numbers.
inline constexpr const char* kIdentifyQueries[] = {"request 00 FD 06 01", "request 00 FD 06 03",
                                                   "request 00 FD 06 04"};

// The requests of a run that identified the controller first, then asked these.
inline std::vector<std::string> AfterIdentify(std::vector<std::string> requests) {
    requests.insert(requests.begin(), std::begin(kIdentifyQueries), std::end(kIdentifyQueries));
    return requests;
}
