#pragma once

#include "BoxRecorder.h"
#include "EventLoopWait.h"
#include "MessageBox.h"
#include "PxcconfigApp.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Writes the queued log lines and reads the keystroke log file.
std::string ReadLog();
// The start-up file in the folder, where entries written before the keystroke log opens go.
std::string ReadStartupLog(const QString& folder);

// A program start in a fresh folder: current folder, install folder, settings, boxes.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with these arguments; InitInstance's result.
    bool Start(const QStringList& arguments = {});
    QString Folder() const { return m_folder.path(); }
    // Writes a setup file for an installation of two CLASS_A splitters.
    QString WriteSetup(const QString& name, const std::string& firstLabel);
    CMainFrame* Frame() const { return m_app->MainFrame(); }

    QTemporaryDir m_folder;
    QString m_previousFolder;
    CBoxRecorder m_boxes;
    std::unique_ptr<CPxcconfigApp> m_app;
};
