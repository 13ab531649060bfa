#pragma once

#include <cstdio>
#include <string>

class CLogFile;

// Where pxcctl's words go: results to standard output (none with -q), errors to standard
// error as one line each, "pxcctl: " first, whatever line breaks the text held. In a run that
// has a log of its own (one that talks to the controller) both are written to it too, as the
// window's output list is.
class CCliOutput {
public:
    // log: the run's own log, or nullptr.
    CCliOutput(bool quiet, CLogFile* log, std::FILE* out = stdout, std::FILE* err = stderr);
    // One controller's words among several: collected, for the parent to show.
    struct Collected {
        std::string out;
        std::string err;
    };
    CCliOutput(bool quiet, CLogFile* log, Collected& collected);

    // One line of a result in the system's 8-bit text (a report line, a label, a verdict),
    // shown as UTF-8.
    void Line(const std::string& latin1);
    // One line that names files: paths are file-system names and are shown as they are.
    void Message(const std::string& text);
    // A finished block (JSON, the text of show), written as it is and not logged.
    void Block(const std::string& text);
    void Error(const std::string& text);
    // Flushes the results; false, with one error line, when any of them could not be
    // written (a full disk, a closed pipe, /dev/full).
    bool Finish();

    // With --json the result is the one block: lines and messages are only logged.
    void ResultsAsJson() { m_json = true; }
    // The last error line, as standard error shows it; empty when there was none.
    const std::string& LastError() const { return m_lastError; }
    // The run's log, or nullptr.
    CLogFile* Log() const { return m_log; }

private:
    void Logged(const std::string& text) const;
    void Out(const std::string& text);
    void Flush();
    bool Shows() const { return !m_quiet && !m_json; }

    bool m_quiet;
    bool m_json = false;
    std::string m_lastError;
    CLogFile* m_log;
    std::FILE* m_out = nullptr;
    std::FILE* m_err = nullptr;
    Collected* m_collected = nullptr;
    int m_outError = 0; // errno of the first failed write of a result
};

// The text on one line: line breaks become spaces, other control characters \xNN.
std::string OneLine(const std::string& text);
