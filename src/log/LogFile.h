#pragma once

// Public surface of the keystroke log. The implementation (LogFile.cpp) queues time-stamped
// lines and writes them to the keystroke log file at most every 15 seconds and at the end.

#include <string>

class CLogFile {
public:
    CLogFile();
    virtual ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // printf-style entry.
    virtual void WriteEntry(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Loads a string of our table in res/ and writes it unchanged.
    virtual void WriteEntryResource(int id);
    // Writes a finished text exactly as it is: a percent sign stays a percent sign.
    void WriteText(const std::string& text);
    // The trace pair: "%s, line %d: (next)" naming the writer's source file, then the text.
    void WriteTracePair(const char* sourceFile, int line, const std::string& text);

    int OpenKeystrokeLog(const std::string& folder);

    // (the implementation adds FlushPending, OpenForAppend, IsFlushDue and the fields)
};

extern CLogFile g_logFile;

// Writes a trace pair that names this source file and line.
#define TRACE_ENTRY(text) g_logFile.WriteTracePair(__FILE__, __LINE__, (text))

// The prefix followed by the system's text for the calling thread's last error (errno).
std::string LastErrorText(const std::string& prefix);
