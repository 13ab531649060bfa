/*
 * Gives the log tests a fixture with a fresh scratch folder, a clock they move by hand and a
 * recorder for boxes, so that stamps and file names come out the same on each run.
 */
#pragma once

#include "BoxRecorder.h"
#include "LogFile.h"
#include "MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// 5 March 2007, 14:03:09 UTC.
inline constexpr std::time_t kStart = 1173103389;

// A scratch folder, a settable clock and a record of every box the log shows.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stamps and file names are expected in UTC, whatever the machine's own zone.
        setenv("TZ", "UTC", 1);
        tzset();
        std::string pattern = (std::filesystem::temp_directory_path() / "pxclog-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }

    void TearDown() override {
        std::error_code ignored;
        // A test may have taken rights away, which would stop the removal.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_dir, ignored);
    }

    // The function reads m_now at each call, so assigning it moves the time of a log already
    // built. It holds the fixture's pointer and must not outlive it.
    CLogFile::Clock Clock() {
        return [this] { return m_now; };
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_dir;
    std::time_t m_now = kStart;
    CBoxRecorder m_boxes;
};
