#pragma once

#include "LinkMessage.h"

#include <QObject>
#include <QTimer>

#include <functional>

// Idle-time dispatch of received messages. When the event loop is about to wait and a cycle
// is due (or as the cycle becomes due, for a loop too busy ever to wait), the window is kept
// responsive for the pump time, then every queued message is taken and handed on, in order,
// for at most the pass time. A cycle is due after the link has queued a message, and stays
// due while messages wait that a pass did not take (its time ran out, a handler's box or a
// menu opened meanwhile).
//
// A box or dialog runs an event loop of its own; one opened by a handler would hold the next
// messages up behind it, and whatever ends in that loop would end under it. So the messages
// wait while one is open, except while a run waits for the controller (DispatchWhileOpen.h):
// then every message is dispatched as it comes, to the run's dispatch, which shows no box.
class CIdleDispatcher : public QObject {
    Q_OBJECT
public:
    using Pop = std::function<LinkMessage()>;
    using Dispatch = std::function<void(LinkMessageView)>;

    static constexpr int kPumpMilliseconds = 100;
    // A pass that has run this long leaves the rest for the next one, so the window's own
    // events never wait longer behind a flood.
    static constexpr int kPassMilliseconds = 50;

    // duringRun takes the messages while a run waits (dispatch when not given).
    CIdleDispatcher(Pop pop, Dispatch dispatch, Dispatch duringRun = {}, QObject* parent = nullptr);

    // The link has queued a message: a new cycle is due.
    void Kick();
    bool IsCycleDue() const { return m_cycleDue; }

private:
    void OnIdle();
    void OnPumpElapsed();
    bool MayDispatch(bool runWaits) const;

    Pop m_pop;
    Dispatch m_dispatch;
    Dispatch m_duringRun;
    QTimer m_pump;
    bool m_cycleDue = false;
    bool m_dispatching = false;
};
