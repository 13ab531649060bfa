#pragma once

// The keystroke log: time-stamped lines are queued and written to the keystroke log file at
// most every 15 seconds and at the end. Both the user-interface thread and the link's worker
// thread write to it.

#include "PrintfFormat.h"

#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The keystroke log's file name: separator, day, month, year, hour, minute.
inline constexpr const char* kKeystrokeLogName = "/%d%b%y_%H_%M.txt";

class CLogFile {
public:
    // Seconds between two flushes; a difference of exactly this much is due.
    static constexpr std::time_t FLUSH_INTERVAL = 15;
    // The current time in whole seconds; tests replace it.
    using Clock = std::function<std::time_t()>;

    // Target: the install folder followed by "/logstartup.txt"; the real clock.
    CLogFile();
    // A log whose start-up target lies in folder, reading the time from clock.
    CLogFile(const std::string& folder, Clock clock);
    virtual ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // printf-style entry.
    virtual void WriteEntry(const char* format, ...) PXC_PRINTF_FORMAT(2, 3);
    // Loads a string of our table in res/ and writes it unchanged.
    virtual void WriteEntryResource(int id);
    // Writes a finished text exactly as it is: a percent sign stays a percent sign.
    void WriteText(const std::string& text);
    // The trace pair: "%s, line %d: (next)" naming the writer's source file, then the text.
    void WriteTracePair(const char* sourceFile, int line, const std::string& text);

    // Names, creates and heads the keystroke log file in folder (the current folder when
    // empty); nonzero on success. The name is the local time by the strftime pattern
    // kKeystrokeLogName (one file for each minute), or by the pattern given.
    int OpenKeystrokeLog(const std::string& folder);
    int OpenKeystrokeLog(const std::string& folder, const std::string& namePattern);

    // Writes every queued line to the current target; on failure the lines stay queued.
    void FlushPending();
    // Opens the target for appending, creating it (and its folder) when missing; nonzero on
    // success, otherwise the open-error box has been shown.
    int OpenForAppend();
    bool IsFlushDue(std::time_t now) const;
    // m_folder followed directly by m_fileName.
    std::string Path() const;

    std::deque<std::string> m_pending; // oldest first, each ending with a line feed
    std::string m_folder;
    std::string m_fileName; // always begins with the separator
    std::time_t m_lastFlush = 0;
    std::string m_separator = " : ";
    std::recursive_mutex m_lock;

private:
    class Section;

    std::time_t Now() const;
    void Write(const std::string& text);
    void Queue(std::time_t now, const std::string& text);
    void FlushLocked();
    void CloseFile();
    // Opens the log path for appending, making its folder first; -1 on failure.
    int OpenLogPath() const;

    Clock m_clock;
    int m_fd = -1;
    // Boxes wait until the outermost call has released m_lock: a box handler that hands the
    // box to the user-interface thread must not find that thread blocked on the log.
    int m_depth = 0;
    std::vector<std::string> m_boxes;
};

extern CLogFile g_logFile;

// Writes a trace pair that names this source file and line.
#define TRACE_ENTRY(text) g_logFile.WriteTracePair(__FILE__, __LINE__, (text))

// The prefix followed by the system's text for the calling thread's last error (errno).
std::string LastErrorText(const std::string& prefix);

// The per-user install folder, created when missing: $PXCCONFIG_LOG_DIR when set, otherwise
// $XDG_DATA_HOME (or ~/.local/share) followed by "/Vornakel/QR7 Paxmere Programmer 2".
std::string InstallFolder();
