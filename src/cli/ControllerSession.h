#pragma once

#include "Arguments.h"
#include "ControllerIdentity.h"
#include "DirectLink.h"
#include "LinkMessage.h"
#include "ProgrammingRun.h"
#include "WindowSettings.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CCliOutput;
class CLogFile;

// The Zone Controller on one port for one run of pxcctl: the port found as the window finds
// it (unless --port names one), taken for this program alone, and each request answered or
// timed out. Every frame sent and received goes to the keystroke log.
class CControllerSession {
public:
    CControllerSession(const Arguments& args, CCliOutput& out);

    // kExitDone, or kExitPort after the line that says why.
    int Open();
    // Sends the request and waits for the answer of its kind; other messages (diagnostic
    // traces, late answers) are logged and passed over. kExitDone with the answer,
    // kExitNoAnswer or kExitPort after the line that says why.
    int Ask(const std::vector<std::uint8_t>& body, LinkMessage* answer);
    // The same without a word: how the request ended (the programming run says why). The port
    // is opened first when it is not open yet; a port that cannot be had is said, and is Lost.
    AskOutcome Exchange(const std::vector<std::uint8_t>& body, LinkMessage* answer);
    bool IsOpen() const { return m_open; }

    const std::string& Port() const { return m_path; }
    std::chrono::milliseconds Timeout() const { return m_timeout; }

    // Who the controller said it is, once it has answered the three System Info questions;
    // the log records it as the window's does.
    void SetIdentity(const ControllerIdentity& identity);
    const std::optional<ControllerIdentity>& Identity() const { return m_identity; }

private:
    const Arguments& m_args;
    CCliOutput& m_out;
    CLogFile& m_log; // the run's: every frame sent and received
    std::chrono::milliseconds m_timeout;
    std::string m_path;
    PortSource m_source = PortSource::Option;
    bool m_open = false;
    std::optional<ControllerIdentity> m_identity;
    CFtPort* m_port = nullptr; // owned by m_link, which is made after it
    CDirectLink m_link;
};

// "00 FD 06 01": a body as the log shows it.
std::string HexText(const std::uint8_t* bytes, int count);
