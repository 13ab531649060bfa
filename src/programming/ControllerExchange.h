#pragma once

#include "ProgrammingRun.h"
#include "RequestTimeouts.h"

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One request at a time whose answer the caller takes itself, before the normal handling of
// received messages sees it (which would decode a configuration into the open setup): the
// answer of the request's kind within kAnswerTime, or why there is none. Nothing received
// before the request went out is taken for its answer. An answer that comes
// after its time is dropped with a line in the output list, so that it cannot reach the setup
// either, until another command asks the controller again.
class CControllerExchange : public QObject, public IControllerChannel {
    Q_OBJECT
public:
    using Outcome = AskOutcome;
    // The answer as the link queued it (length byte, then the body); empty unless Answered.
    using Done = std::function<void(Outcome, const std::vector<std::uint8_t>& message)>;

    // watched receives the link's notifications; lostEvent on it ends a wait.
    CControllerExchange(QObject* watched, QEvent::Type lostEvent, QObject* parent = nullptr);
    ~CControllerExchange() override;

    // Sends the body and calls done once, later from the event loop (never from inside the
    // dispatch of a message). A body that asks for nothing the controller answers is not sent.
    void Request(const std::vector<std::uint8_t>& body, Done done);
    bool IsWaiting() const { return m_waiting.has_value(); }

    // The programming run's channel: Request.
    void Ask(const std::vector<std::uint8_t>& body, Reply reply) override;
    std::chrono::milliseconds AnswerTime() const override { return ::AnswerTime(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Offer(LinkMessageView message);
    void OnTimeout();
    void Finish(Outcome outcome, std::vector<std::uint8_t> message = {});

    QObject* m_watched;
    QEvent::Type m_lostEvent;
    std::optional<RequestKind> m_waiting;
    // How many of the messages still to be offered had been received when the request went
    // out.
    std::size_t m_earlier = 0;
    CRequestTimeouts m_timeouts;
    QTimer m_timer;
    Done m_done;
    // Requests whose time ran out; an answer to one of them within kLateAnswerTimes answer times is
    // dropped, as long as no other request has gone out since (SentRequestCount).
    CRequestTimeouts m_late;
    std::uint64_t m_sentWhenLate = 0;
};
