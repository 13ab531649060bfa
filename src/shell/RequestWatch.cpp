#include "RequestWatch.h"

#include "ControllerFacts.h"
#include "FrameLinkNotify.h"
#include "MessageBox.h"
#include "RequestSending.h"
#include "ResponseOutput.h"
#include "SendVerifySteps.h"

CRequestWatch::CRequestWatch(int checkMs, QObject* parent) : QObject(parent) {
    m_timer.setInterval(checkMs);
    connect(&m_timer, &QTimer::timeout, this, &CRequestWatch::Check);
    SetRequestSentHook([this](RequestKind kind) { Sent(kind); });
}

CRequestWatch::~CRequestWatch() {
    SetRequestSentHook({});
}

void CRequestWatch::Sent(RequestKind kind) {
    m_timeouts.Sent(kind, CRequestTimeouts::Clock::now());
    // The timer runs only while something waits, so an idle program does no work for it.
    if (!m_timer.isActive())
        m_timer.start();
}

bool CRequestWatch::event(QEvent* event) {
    if (event->type() == kControllerLostEvent) {
        // No answer can come now: waiting out the time would only keep the user waiting.
        m_timer.stop();
        for (RequestKind kind : m_timeouts.TakeAll())
            Report(kind, true);
        return true;
    }
    if (event->type() != kMessageReceivedEvent)
        return QObject::event(event);
    m_timeouts.Received(static_cast<CMessageReceivedEvent*>(event)->Message());
    return true;
}

void CRequestWatch::Check() {
    if (m_reporting)
        return;
    const std::vector<RequestKind> expired = m_timeouts.Expired(CRequestTimeouts::Clock::now());
    if (!m_timeouts.IsWaiting())
        m_timer.stop();
    m_reporting = true;
    for (RequestKind kind : expired)
        Report(kind);
    m_reporting = false;
}

void CRequestWatch::Report(RequestKind kind, bool lost) {
    const std::string text =
        lost ? std::string(RequestName(kind)) + " ended: the Zone Controller was disconnected."
             : NoAnswerText(kind);
    AppendLine(text);
    if (kind != RequestKind::SendConfiguration && kind != RequestKind::GetConfiguration)
        return;
    // The command went out: the controller may have taken it, and the report says so instead
    // of an older verdict.
    const bool send = kind == RequestKind::SendConfiguration;
    if (send)
        LearnedFromController().RecordSend(RequestName(kind), false, SendUnknownResult(text));
    const std::string unknown = send ? std::string("\n") + kSendUnknownWords : "";
    ShowMessageBox(text + unknown + (lost ? "" : std::string("\n\n") + kNoAnswerAdvice),
                   BoxIcon::Exclamation);
}
