#include "ControllerExchange.h"

#include "ControllerLink.h"
#include "Dispatcher.h"
#include "LinkAccess.h"
#include "RequestSending.h"
#include "ResponseOutput.h"

#include <QTimer>

namespace {

// How long after its time an answer is still taken for a late one, in answer times.
constexpr int kLateAnswerTimes = 10;

} // namespace

CControllerExchange::CControllerExchange(QObject* watched, QEvent::Type lostEvent, QObject* parent)
    : QObject(parent), m_watched(watched), m_lostEvent(lostEvent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(AnswerTime());
    connect(&m_timer, &QTimer::timeout, this, &CControllerExchange::OnTimeout);
    m_watched->installEventFilter(this);
    SetMessageConsumer([this](LinkMessageView message) { return Offer(message); });
}

CControllerExchange::~CControllerExchange() {
    SetMessageConsumer({});
    m_watched->removeEventFilter(this);
}

void CControllerExchange::Request(const std::vector<std::uint8_t>& body, Done done) {
    m_done = std::move(done);
    const std::optional<RequestKind> kind =
        RequestKindOf(body.data(), static_cast<int>(body.size()));
    CControllerLink* link = GetLink();
    // Asked first, so that the link's own refusal box does not come on top of the caller's.
    if (!kind || !link || link->IsDetected() == 0) {
        Finish(Outcome::NotDetected);
        return;
    }
    // Messages are offered in the order received, so the first ones offered from now on are
    // those that wait already.
    m_earlier = link->QueuedCount();
    if (SendAwaitedRequest(body.data(), static_cast<int>(body.size())) <= 0) {
        Finish(Outcome::NotWritten);
        return;
    }
    m_waiting = kind;
    m_timeouts.Sent(*kind, CRequestTimeouts::Clock::now());
    m_timer.start();
}

void CControllerExchange::Ask(const std::vector<std::uint8_t>& body, Reply reply) {
    Request(body, std::move(reply));
}

bool CControllerExchange::Offer(LinkMessageView message) {
    const bool earlier = m_earlier > 0;
    if (earlier)
        --m_earlier;
    // Whatever it answers: a run that waits asks several kinds in turn, and none of them may
    // reach the setup meanwhile.
    const std::optional<RequestKind> answers = ResponseKindOf(message);
    if (earlier && m_waiting && answers) {
        AppendLine(std::string("An earlier answer of the Zone Controller to ") +
                   RequestName(*answers) + " was not used.");
        return true;
    }
    if (m_waiting && m_timeouts.Received(message)) {
        const std::uint8_t* block = message.block;
        Finish(Outcome::Answered, std::vector<std::uint8_t>(block, block + 1 + message.Length()));
        return true;
    }
    // Expired forgets what was sent an answer time before the time given: late requests are
    // forgotten kLateAnswerTimes answer times after their sending, or once another command
    // has asked.
    if (SentRequestCount() != m_sentWhenLate)
        m_late = CRequestTimeouts();
    m_late.Expired(CRequestTimeouts::Clock::now() - (kLateAnswerTimes - 1) * AnswerTime());
    if (const std::optional<RequestKind> late = m_late.Received(message)) {
        AppendLine(std::string("A late answer of the Zone Controller to ") + RequestName(*late) +
                   " was not used.");
        return true;
    }
    return false;
}

void CControllerExchange::OnTimeout() {
    if (!m_waiting)
        return;
    m_late.Sent(*m_waiting, CRequestTimeouts::Clock::now());
    m_sentWhenLate = SentRequestCount();
    Finish(Outcome::TimedOut);
}

bool CControllerExchange::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watched && event->type() == m_lostEvent && m_waiting)
        Finish(Outcome::Lost);
    return QObject::eventFilter(watched, event);
}

void CControllerExchange::Finish(Outcome outcome, std::vector<std::uint8_t> message) {
    m_timer.stop();
    m_waiting.reset();
    m_timeouts = CRequestTimeouts();
    // Told from the event loop: the caller may show boxes and send the next request.
    QTimer::singleShot(0, this, [this, outcome, message = std::move(message)] {
        Done done = std::move(m_done);
        m_done = nullptr;
        if (done)
            done(outcome, message);
    });
}
