#pragma once

#include "BoxRecorder.h"
#include "CurrentSetup.h"
#include "FormControls.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "OutputSink.h"
#include "PxcconfigView.h"
#include "pxcconfigDoc.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The keystroke log sent to a scratch file, so a test reads exactly what was written.
class LogCapture {
public:
    LogCapture() {
        g_logFile.FlushPending();
        m_savedFolder = g_logFile.m_folder;
        m_savedName = g_logFile.m_fileName;
        g_logFile.m_folder = m_dir.path().toStdString();
        g_logFile.m_fileName = "/keystrokes.txt";
    }
    ~LogCapture() {
        g_logFile.FlushPending();
        g_logFile.m_folder = m_savedFolder;
        g_logFile.m_fileName = m_savedName;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The entries written since the capture began, without their time stamps.
    std::vector<std::string> Entries() const {
        g_logFile.FlushPending();
        std::ifstream in(std::filesystem::path(
                             m_dir.filePath(QStringLiteral("keystrokes.txt")).toStdU16String()),
                         std::ios::binary);
        std::vector<std::string> entries;
        std::string line;
        while (std::getline(in, line)) {
            const auto separator = line.find(" : ");
            if (separator != std::string::npos)
                entries.push_back(line.substr(separator + 3));
        }
        return entries;
    }

private:
    QTemporaryDir m_dir;
    std::string m_savedFolder;
    std::string m_savedName;
};

// A setup of 2 splitters, CLASS_A, zone paging enabled, shown in an active form.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fillCombos = true;
        g_lastEditedGroup = 91;
        g_lastEditedComponent = 1;
        doc.SetSplitterCount(2);
        doc.SetAudioClass(0);
        doc.SetZonePaging(0);
        SetCurrentSetup(&doc);
        view = std::make_unique<CPxcconfigView>(doc);
        SetActiveView(view.get());
        view->resize(view->FormSize());
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->OnInitialUpdate();
        // The form starts in the first zone-code field, whose own check would run when a
        // test moves on; the tests start from the output list, which has none.
        Form().output->setFocus(Qt::OtherFocusReason);
        doc.SetModifiedFlag(false);
    }

    void TearDown() override {
        view.reset();
        SetCurrentSetup(nullptr);
    }

    const CFormControls& Form() const { return view->Controls(); }
    QLineEdit* Zone(int group, int component) const {
        return Form().ZoneCode(group - 91, component - 1);
    }

    // Types into a field the way a user does: focus by mouse, text replaced.
    static void TypeInto(QLineEdit* field, const QString& text) {
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Leaves the focused field with Tab.
    static void PressTab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    std::vector<std::string> BoxTexts() const { return recorder.Texts(); }

    LogCapture log;
    CBoxRecorder recorder;
    CPxcconfigDoc doc;
    std::unique_ptr<CPxcconfigView> view;
};
