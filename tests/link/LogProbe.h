#pragma once

#include "LogFile.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

// True when the keystroke log holds a line containing text, queued or already written.
inline bool LogContains(const std::string& text) {
    std::lock_guard<std::recursive_mutex> guard(g_logFile.m_lock);
    for (const std::string& line : g_logFile.m_pending)
        if (line.find(text) != std::string::npos)
            return true;
    std::ifstream file(g_logFile.Path());
    std::stringstream all;
    all << file.rdbuf();
    return all.str().find(text) != std::string::npos;
}
