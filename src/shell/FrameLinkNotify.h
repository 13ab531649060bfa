#pragma once

#include "LinkNotify.h"

#include <QEvent>

#include <cstdint>
#include <vector>

class QObject;

// The link's notifications as events of our own, posted to the main window.
inline const QEvent::Type kControllerConnectedEvent = static_cast<QEvent::Type>(QEvent::User + 1);
inline const QEvent::Type kControllerLostEvent = static_cast<QEvent::Type>(QEvent::User + 2);
inline const QEvent::Type kMessageQueuedEvent = static_cast<QEvent::Type>(QEvent::User + 3);
// Posted to the receivers of their own, the port pane and the request watch.
inline const QEvent::Type kPortStateEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
inline const QEvent::Type kMessageReceivedEvent =
    static_cast<QEvent::Type>(QEvent::registerEventType());

// The port's new state.
class CPortStateEvent : public QEvent {
public:
    explicit CPortStateEvent(PortState state)
        : QEvent(kPortStateEvent), m_state(std::move(state)) {}
    const PortState& State() const { return m_state; }

private:
    PortState m_state;
};

// A copy of a message the link has received, as it was queued.
class CMessageReceivedEvent : public QEvent {
public:
    explicit CMessageReceivedEvent(LinkMessageView message);
    LinkMessageView Message() const { return LinkMessageView{m_block.data()}; }

private:
    std::vector<std::uint8_t> m_block;
};

// Runs on the worker thread: posts and returns at once. The receivers outlive the link.
class CFrameLinkNotify : public CLinkNotify {
public:
    explicit CFrameLinkNotify(QObject* frame);

    void SetPortStateReceiver(QObject* receiver) { m_portStateReceiver = receiver; }
    // Each receiver gets a copy of every message, and the lost connection after them; set
    // before the link starts.
    void AddMessageReceiver(QObject* receiver) { m_messageReceivers.push_back(receiver); }

    void PostConnected() override;
    void PostDisconnected() override;
    void PostMessageQueued() override;
    void PostMessageReceived(LinkMessageView message) override;
    void PostPortState(const PortState& state) override;

private:
    void Post(QEvent::Type type);

    QObject* m_frame;
    QObject* m_portStateReceiver = nullptr;
    std::vector<QObject*> m_messageReceivers;
};
