#pragma once

#include "BoxRecorder.h"
#include "EventLoopWait.h"
#include "MessageBox.h"
#include "PxcconfigApp.h"
#include "TempFolder.h"
#include "ZcsimProcess.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMainFrame;

// The whole program, as main() runs it, on zcsim over a pseudo-terminal: a fresh current
// folder, install folder and settings, boxes recorded and answered with their first button
// (Yes for a question).
class AppFixture : public ::testing::Test {
protected:
    static inline const QString kConnected = QStringLiteral("Zone Controller is connected.");
    static inline const QString kNotConnected = QStringLiteral("Zone Controller is NOT connected.");

    void SetUp() override;
    void TearDown() override;

    // Writes the queued log lines and reads the keystroke log file.
    static std::string ReadLog();
    // How many log entries have exactly this text.
    static int LogEntries(const std::string& log, const std::string& text);

    CMainFrame* Frame() const;
    QStringList OutputLines() const;
    int CountBoxes(const std::string& text) const;
    // Ends the program as main() does after its event loop.
    void ExitProgram();

    TempFolder m_folder;
    CZcsimProcess m_sim;
    // Message-queued notifications the main window has handled: messages the link delivered.
    long m_delivered = 0;
    std::unique_ptr<CPxcconfigApp> m_app;

private:
    QString m_previousFolder;
    CBoxRecorder m_boxes;
};
