/*
 * Runs the conversation with one Zone Controller: picks and opens the port, sends a request, then
 * waits for the answer that matches it. Exchange does the sending and waiting and reports only an
 * outcome; Ask wraps it and turns that outcome into a message and an exit status. Both rely on the
 * path and the link that Open sets up, and what passes over the wire is written to the log as hex.
 */
#include "ControllerSession.h"

#include "CliOutput.h"
#include "CliPlatform.h"
#include "ExitCode.h"
#include "LogFile.h"
#include "NetworkAddress.h"
#include "PortDiscovery.h"
#include "PortState.h"
#include "RequestTimeouts.h"
#include "WindowSettings.h"

#include <algorithm>
#include <memory>

namespace {

// How long a wait for an answer goes before it looks whether the run is to stop.
constexpr std::chrono::milliseconds kStopCheck{50};

// Hands ownership to the caller while leaving a plain pointer in *port. Moving the unique_ptr does
// not move the port object, so that pointer stays good for as long as the new owner keeps it.
std::unique_ptr<CFtPort> NewPort(CFtPort** port) {
    std::unique_ptr<CFtPort> owned = MakeSystemPort();
    *port = owned.get();
    return owned;
}

// The most specific wording wins: a port in use first, then advice for the condition, and the
// general "cannot open" text only when there is no advice.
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
    // A port that was found by searching was named by nobody, so there is no setting to correct
    // and the advice is empty.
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

// Each byte becomes two digits, high half first: 0xFD gives 15 and 13, hence "FD". Spaces go
// between bytes only, and a count of 0 gives an empty string.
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

// NewPort writes m_port while m_link is being initialised, so m_port must stay declared before
// m_link; otherwise its own nullptr initialiser would run afterwards and wipe the pointer. A
// timeout of zero or less means kAnswerTime. The arguments and output are held by reference and
// must outlive the session.
CControllerSession::CControllerSession(const Arguments& args, CCliOutput& out)
    : m_args(args), m_out(out), m_log(out.Log() ? *out.Log() : g_logFile),
      m_timeout(args.timeout.count() > 0 ? args.timeout : kAnswerTime), m_link(NewPort(&m_port)) {}

int CControllerSession::Open() {
    m_path = PortToUse(m_args.Port(), &m_source);
    if (m_path.empty()) {
        m_out.Error("No FTDI converter found (pxcctl ports lists the serial ports); name the "
                    "controller's port with --port PATH.");
        return kExitPort;
    }
    // The link opens the port object it owns, so the path has to be set on that object before
    // m_link.Open.
    m_port->SetFixedPath(m_path);
    if (!m_link.Open()) {
        const PortState& state = m_link.LastOpen();
        // Busy and permission have fixes of their own; anything else may be the wrong port. A
        // server on the network is no converter: its words already say what to check.
        const bool wrongPort = state.condition != PortCondition::Busy &&
                               state.condition != PortCondition::PermissionDenied &&
                               !IsNetworkPortName(m_path);
        m_out.Error(OpenFailureText(state) + (wrongPort ? SourceAdvice(m_source) : ""));
        return kExitPort;
    }
    m_log.WriteText("Zone Controller port " + m_path + " opened.");
    m_open = true;
    return kExitDone;
}

// Sends through Exchange and says why when no answer came. Port trouble gives kExitPort, while
// silence or an interruption gives kExitNoAnswer. *answer is filled only with kExitDone.
int CControllerSession::Ask(const std::vector<std::uint8_t>& body, LinkMessage* answer) {
    const int length = static_cast<int>(body.size());
    const std::optional<RequestKind> kind = RequestKindOf(body.data(), length);
    const std::string name = kind ? RequestName(*kind) : "the request";
    switch (Exchange(body, answer)) {
    case AskOutcome::Answered:
        return kExitDone;
    case AskOutcome::NotDetected:
    case AskOutcome::NotWritten:
        m_out.Error("Cannot send " + name + " to the Zone Controller on " + m_path + ".");
        return kExitPort;
    case AskOutcome::Lost:
        m_out.Error(PortLostText(m_path) + " while waiting for " + name + ".");
        return kExitPort;
    case AskOutcome::Stopped:
        m_out.Error("Interrupted while waiting for " + name + " from the Zone Controller on " +
                    m_path + ".");
        return kExitNoAnswer;
    case AskOutcome::TimedOut:
        break;
    }
    m_out.Error((kind ? NoAnswerText(*kind, m_timeout) : "No answer from the Zone Controller.") +
                NoAnswerOverNetworkText(m_path));
    return kExitNoAnswer;
}

AskOutcome CControllerSession::Exchange(const std::vector<std::uint8_t>& body,
                                        LinkMessage* answer) {
    // Opens on first use, so a caller may start with a request; once m_open is set, later requests
    // share the same link.
    if (!m_open && Open() != kExitDone)
        return AskOutcome::NotDetected;
    const int length = static_cast<int>(body.size());
    const std::optional<RequestKind> kind = RequestKindOf(body.data(), length);
    m_log.WriteText("Sent: " + HexText(body.data(), length));
    if (!m_link.Send(body.data(), length))
        return AskOutcome::NotWritten;
    // Fixed once, after the send, so messages that are passed over do not extend the time allowed.
    const auto deadline = CDirectLink::Clock::now() + m_timeout;
    for (;;) {
        // In short waits, so that a run told to stop (pxcctl interrupted) stops at once.
        if (RunsToStop())
            return AskOutcome::Stopped;
        // Waits for the nearer of the deadline and the next stop check: with 2 s left it waits up
        // to 50 ms, with 30 ms left only those 30.
        LinkMessage message =
            m_link.Receive(std::min(deadline, CDirectLink::Clock::now() + kStopCheck));
        // Loss and timeout are considered only when nothing was received, so a message already in
        // hand is still looked at.
        if (!message && m_link.IsLost())
            return AskOutcome::Lost;
        if (!message && CDirectLink::Clock::now() >= deadline)
            return AskOutcome::TimedOut;
        if (!message)
            continue;
        const LinkMessageView view{message.get()};
        m_log.WriteText("Received: " + HexText(view.Body(), view.Length()));
        // A body of no known kind has nothing to match, so its exchange cannot end as Answered.
        // The view reads from message, which is why the move into *answer comes after its last
        // use.
        if (kind && ResponseKindOf(view) == kind) {
            *answer = std::move(message);
            return AskOutcome::Answered;
        }
    }
}

// The log entry names m_path, so this belongs after the port has been opened.
void CControllerSession::SetIdentity(const ControllerIdentity& identity) {
    m_identity = identity;
    m_log.WriteEntry("Zone Controller on %s: %s (%s)", m_path.c_str(),
                     identity.Description().c_str(), identity.Fingerprint().c_str());
}
