/*
 * Sends three queries to the controller one at a time, gathers the answers into an identity and
 * publishes the result through a callback. m_step drives it: OnConnected sets it to 0 and asks,
 * event() advances it on the matching answer and asks again, and kSteps means idle. A single-shot
 * timer bounds each wait. A timeout, a lost port, a failed send or an identity learned elsewhere
 * ends the sequence early. State changes go through Update, which drops repeats.
 */
#include "ConnectIdentification.h"

#include "Dispatcher.h"
#include "FrameLinkNotify.h"
#include "LogFile.h"
#include "ProgramNames.h"
#include "ProgramSettings.h"
#include "ProtocolCodes.h"
#include "RecentFileList.h"
#include "RequestBodies.h"
#include "RequestSending.h"

#include <QSettings>

namespace {

const QString kEnabledKey =
    QString::fromLatin1(kSettingsGroup) + QStringLiteral("/IdentifyOnConnect");

// The queries asked in turn, by function code.
constexpr std::uint8_t kAsked[] = {QRY_CODE_VERS, QRY_DEV_STATES, QRY_DEV_SNUM};

// The request a step's query makes, as the request table pairs them.
RequestKind KindAsked(std::size_t step) {
    // Each code in kAsked must be one the request table knows, because the result is dereferenced
    // unchecked.
    const std::vector<std::uint8_t> body = QueryBody(kAsked[step]);
    return *RequestKindOf(body.data(), static_cast<int>(body.size()));
}

} // namespace

CConnectIdentification::CConnectIdentification(Changed changed, PortName port, QObject* parent)
    : QObject(parent), m_changed(std::move(changed)), m_port(std::move(port)) {
    // m_step indexes kAsked and is bounded by kSteps from the header, so the two must change
    // together.
    static_assert(std::size(kAsked) == kSteps);
    m_timer.setSingleShot(true);
    m_timer.setInterval(AnswerTime());
    connect(&m_timer, &QTimer::timeout, this, &CConnectIdentification::OnTimeout);
}

bool CConnectIdentification::IsEnabled() {
    return ProgramSettings().value(kEnabledKey, true).toBool();
}

void CConnectIdentification::SetEnabled(bool enabled) {
    ProgramSettings().setValue(kEnabledKey, enabled);
    g_logFile.WriteEntry("Identify on Connect: %s", enabled ? "on" : "off");
}

void CConnectIdentification::OnConnected() {
    // Clears what the previous connection left, so no old identity stays published even when the
    // setting is off.
    OnLost();
    if (!IsEnabled())
        return;
    m_reader = CIdentityReader();
    m_step = 0;
    Ask();
}

void CConnectIdentification::OnLost() {
    m_timer.stop();
    m_step = kSteps;
    CancelQuietAnswers();
    Update(State{});
}

void CConnectIdentification::Learned(const ControllerIdentity& identity) {
    if (IsIdentifying()) {
        m_timer.stop();
        // Back to idle, so event() no longer matches answers to the interrupted queries.
        m_step = kSteps;
        CancelQuietAnswers();
    }
    g_logFile.WriteEntry("Zone Controller on %s: %s (%s), as identified by a programming run",
                         m_port().c_str(), identity.Description().c_str(),
                         identity.Fingerprint().c_str());
    Update(State{identity, false});
}

void CConnectIdentification::Ask() {
    const std::vector<std::uint8_t> body = QueryBody(kAsked[m_step]);
    const RequestKind kind = KindAsked(m_step);
    // Awaited here, so the window's own answer time does not report it as well.
    ExpectQuietAnswer(kind);
    // A failed send ends the sequence without marking the controller silent; that mark is for a
    // request that was sent and ran out of time.
    if (SendAwaitedRequest(body.data(), static_cast<int>(body.size())) <= 0) {
        CancelQuietAnswer(kind);
        m_step = kSteps;
        return;
    }
    m_timer.start();
}

bool CConnectIdentification::event(QEvent* event) {
    if (event->type() != kMessageReceivedEvent)
        return QObject::event(event);
    const LinkMessageView message = static_cast<CMessageReceivedEvent*>(event)->Message();
    // Works on a copy, so one Update at the end covers both changes: any received message clears
    // silent, and only the last awaited answer fills in the identity.
    State state = m_state;
    state.silent = false;
    if (IsIdentifying() && ResponseKindOf(message) == KindAsked(m_step)) {
        m_timer.stop();
        m_reader.Take(message);
        // Shown once whole: a part would read as a controller without splitters.
        if (++m_step < kSteps) {
            Ask();
        } else {
            state.identity = m_reader.Identity();
            g_logFile.WriteEntry("Zone Controller on %s: %s (%s)", m_port().c_str(),
                                 state.identity.Description().c_str(),
                                 state.identity.Fingerprint().c_str());
        }
    }
    Update(state);
    return true;
}

void CConnectIdentification::OnTimeout() {
    // When idle, m_step equals kSteps and would index past the end of kAsked below.
    if (!IsIdentifying())
        return;
    g_logFile.WriteEntry("Zone Controller on %s: not answering (%s)", m_port().c_str(),
                         NoAnswerText(KindAsked(m_step)).c_str());
    // The rest is not asked: a silent controller would only run out of time again.
    m_step = kSteps;
    State state = m_state;
    state.silent = true;
    Update(state);
}

void CConnectIdentification::Update(State state) {
    if (state == m_state)
        return;
    // Stored before the callback runs, so Current() already gives the new state to whoever it
    // notifies.
    m_state = std::move(state);
    if (m_changed)
        m_changed(m_state);
}
