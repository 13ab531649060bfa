/*
 * Writes a run's results to one stream and its errors to another, with a copy of both in the log
 * when the run has one. Text is logged before the quiet and JSON checks, so hidden lines still
 * reach the log. Failed writes are only remembered; Finish must come last to report them.
 */
#include "CliOutput.h"

#include "Latin1.h"
#include "LogFile.h"
#include "PlatformFiles.h"

#include <cerrno>

CCliOutput::CCliOutput(bool quiet, bool logged, std::FILE* out, std::FILE* err)
    : m_quiet(quiet), m_logged(logged), m_out(out), m_err(err) {}

void CCliOutput::Log(const std::string& text) const {
    if (m_logged)
        g_logFile.WriteText(text);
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
            line += kHex[byte >> 4];
            line += kHex[byte & 15];
        } else {
            line += c;
        }
    }
    return line;
}

void CCliOutput::Flush() {
    // Keeps the first failure, as later ones may only follow from it; EIO stands in when errno is
    // 0.
    if (std::fflush(m_out) != 0 && m_outError == 0)
        m_outError = errno != 0 ? errno : EIO;
}

bool CCliOutput::Finish() {
    Flush();
    // An earlier write can fail and leave nothing to flush, so the stream's own error flag is
    // asked too.
    if (m_outError == 0 && std::ferror(m_out))
        m_outError = EIO;
    if (m_outError == 0)
        return true;
    Error("Cannot write the results to the standard output: " + SystemErrorText(m_outError) + ".");
    return false;
}

void CCliOutput::Line(const std::string& latin1) {
    Log(latin1);
    if (!Shows())
        return;
    std::fputs(Latin1ToUtf8(OneLine(latin1)).c_str(), m_out);
    std::fputc('\n', m_out);
    Flush();
}

void CCliOutput::Message(const std::string& text) {
    Log(text);
    if (!Shows())
        return;
    std::fputs(OneLine(text).c_str(), m_out);
    std::fputc('\n', m_out);
    Flush();
}

void CCliOutput::Block(const std::string& text) {
    // Tests m_quiet alone: with --json the block is the result and must appear.
    if (m_quiet)
        return;
    std::fputs(text.c_str(), m_out);
    Flush();
}

void CCliOutput::Error(const std::string& text) {
    Log(text);
    m_lastError = OneLine(text);
    std::fprintf(m_err, "pxcctl: %s\n", m_lastError.c_str());
    std::fflush(m_err);
}
