#include "ControllerSession.h"

#include "CliOutput.h"
#include "ExitCode.h"
#include "LogFile.h"
#include "PortDiscovery.h"
#include "PortState.h"
#include "RequestTimeouts.h"
#include "WindowSettings.h"

#include <memory>

namespace {

std::unique_ptr<CFtPort> NewPort(CFtPort** port) {
    std::unique_ptr<CFtPort> owned = MakeSystemPort();
    *port = owned.get();
    return owned;
}

std::string OpenFailureText(const PortState& state) {
    if (state.condition == PortCondition::Busy)
        return PortInUseText(state);
    const std::string advice = PortFailureAdvice(state, PortChooser::CommandLine);
    if (!advice.empty())
        return advice;
    return CannotOpenPortText(state.port, PortStateWords(state) + ".");
}

// How to name another port, by where this one came from.
std::string SourceAdvice(PortSource source) {
    switch (source) {
    case PortSource::Option:
        return " Check --port: pxcctl ports lists the converters found.";
    case PortSource::Variable:
        return std::string(" The port is the one ") + kPortVariable +
               " names: correct it or "
               "unset it (pxcctl ports lists the converters found).";
    case PortSource::Saved:
        return " The port is the one chosen in the window (System Info > Port): choose another "
               "there, or name one with --port (pxcctl ports lists the converters found).";
    case PortSource::Found:
        break;
    }
    return {};
}

} // namespace

std::string HexText(const std::uint8_t* bytes, int count) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

CControllerSession::CControllerSession(const Arguments& args, CCliOutput& out)
    : m_args(args), m_out(out), m_timeout(args.timeout.count() > 0 ? args.timeout : kAnswerTime),
      m_link(NewPort(&m_port)) {}

int CControllerSession::Open() {
    m_path = PortToUse(m_args.Port(), &m_source);
    if (m_path.empty()) {
        m_out.Error("No FTDI converter found (pxcctl ports lists the serial ports); name the "
                    "controller's port with --port PATH.");
        return kExitPort;
    }
    m_port->SetFixedPath(m_path);
    if (!m_link.Open()) {
        const PortState& state = m_link.LastOpen();
        // Busy and permission have fixes of their own; anything else may be the wrong port.
        const bool wrongPort = state.condition != PortCondition::Busy &&
                               state.condition != PortCondition::PermissionDenied;
        m_out.Error(OpenFailureText(state) + (wrongPort ? SourceAdvice(m_source) : ""));
        return kExitPort;
    }
    g_logFile.WriteText("Zone Controller port " + m_path + " opened.");
    return kExitDone;
}

int CControllerSession::Ask(const std::vector<std::uint8_t>& body, LinkMessage* answer) {
    const int length = static_cast<int>(body.size());
    const std::optional<RequestKind> kind = RequestKindOf(body.data(), length);
    const std::string name = kind ? RequestName(*kind) : "the request";
    g_logFile.WriteText("Sent: " + HexText(body.data(), length));
    if (!m_link.Send(body.data(), length)) {
        m_out.Error("Cannot send " + name + " to the Zone Controller on " + m_path + ".");
        return kExitPort;
    }
    const auto deadline = CDirectLink::Clock::now() + m_timeout;
    for (;;) {
        LinkMessage message = m_link.Receive(deadline);
        if (!message) {
            const std::string step = m_step.empty() ? "" : " This was " + m_step + ".";
            if (m_link.IsLost()) {
                m_out.Error(PortLostText(m_path) + " while waiting for " + name + "." + step);
                return kExitPort;
            }
            m_out.Error(
                (kind ? NoAnswerText(*kind, m_timeout) : "No answer from the Zone Controller.") +
                NoAnswerOverNetworkText(m_path) + step);
            return kExitNoAnswer;
        }
        const LinkMessageView view{message.get()};
        g_logFile.WriteText("Received: " + HexText(view.Body(), view.Length()));
        if (kind && ResponseKindOf(view) == kind) {
            *answer = std::move(message);
            return kExitDone;
        }
    }
}

void CControllerSession::SetIdentity(const ControllerIdentity& identity) {
    m_identity = identity;
    g_logFile.WriteEntry("Zone Controller on %s: %s (%s)", m_path.c_str(),
                         identity.Description().c_str(), identity.Fingerprint().c_str());
}
