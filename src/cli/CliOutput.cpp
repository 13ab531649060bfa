/*
 * Sends results and errors to C streams or, when a Collected was given, to its two strings, which
 * must outlive this object. Line, Message and Error log the text as given, then show it on one
 * line; Block skips the log. Finish belongs after the last result, since it reports only failures
 * seen by then.
 */
#include "CliOutput.h"

#include "Latin1.h"
#include "LogFile.h"
#include "PlatformFiles.h"

#include <cerrno>

CCliOutput::CCliOutput(bool quiet, CLogFile* log, std::FILE* out, std::FILE* err)
    : m_quiet(quiet), m_log(log), m_out(out), m_err(err) {}

CCliOutput::CCliOutput(bool quiet, CLogFile* log, Collected& collected)
    : m_quiet(quiet), m_log(log), m_collected(&collected) {}

void CCliOutput::Logged(const std::string& text) const {
    if (m_log)
        m_log->WriteText(text);
}

void CCliOutput::Out(const std::string& text) {
    if (m_collected) {
        m_collected->out += text;
        return;
    }
    std::fputs(text.c_str(), m_out);
    Flush();
}

std::string OneLine(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += ' ';
        } else if (byte < 0x20 || byte == 0x7F) {
            line += "\\x";
            // High half first: a tab, byte 9, gives \x09.
            line += kHex[byte >> 4];
            line += kHex[byte & 15];
        } else {
            line += c;
        }
    }
    return line;
}

void CCliOutput::Flush() {
    if (!m_out)
        return;
    // Only the first failure is kept; EIO stands in when errno is 0, so that 0 goes on meaning no
    // failure.
    if (std::fflush(m_out) != 0 && m_outError == 0)
        m_outError = errno != 0 ? errno : EIO;
}

bool CCliOutput::Finish() {
    Flush();
    // The result of fputs is not looked at, so the stream's error flag is asked as well as the
    // flush.
    if (m_outError == 0 && m_out && std::ferror(m_out))
        m_outError = EIO;
    if (m_outError == 0)
        return true;
    Error("Cannot write the results to the standard output: " + SystemErrorText(m_outError) + ".");
    return false;
}

void CCliOutput::Line(const std::string& latin1) {
    Logged(latin1);
    if (Shows())
        Out(Latin1ToUtf8(OneLine(latin1)) + "\n");
}

void CCliOutput::Message(const std::string& text) {
    Logged(text);
    if (Shows())
        Out(OneLine(text) + "\n");
}

void CCliOutput::Block(const std::string& text) {
    if (!m_quiet)
        Out(text);
}

void CCliOutput::Error(const std::string& text) {
    Logged(text);
    m_lastError = OneLine(text);
    if (m_collected) {
        m_collected->err += "pxcctl: " + m_lastError + "\n";
        return;
    }
    std::fprintf(m_err, "pxcctl: %s\n", m_lastError.c_str());
    std::fflush(m_err);
}
