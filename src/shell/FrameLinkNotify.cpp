/*
 * Turns the link's calls into events queued with postEvent, which may be called from another
 * thread and takes ownership of the event. Connection and queue notices go to the frame, port
 * states to one optional receiver, and messages to each registered receiver.
 */
#include "FrameLinkNotify.h"

#include <QCoreApplication>

// Copies Length() + 1 bytes, so the event doesn't depend on the link's buffer when it is
// delivered.
CMessageReceivedEvent::CMessageReceivedEvent(LinkMessageView message)
    : QEvent(kMessageReceivedEvent), m_block(message.block, message.block + message.Length() + 1) {}

CFrameLinkNotify::CFrameLinkNotify(QObject* frame) : m_frame(frame) {}

void CFrameLinkNotify::PostConnected() {
    Post(kControllerConnectedEvent);
}

void CFrameLinkNotify::PostDisconnected() {
    Post(kControllerLostEvent);
    // After the messages received before it, so that an answer that came still counts.
    for (QObject* receiver : m_messageReceivers)
        QCoreApplication::postEvent(receiver, new QEvent(kControllerLostEvent));
}

void CFrameLinkNotify::PostMessageQueued() {
    Post(kMessageQueuedEvent);
}

void CFrameLinkNotify::PostMessageReceived(LinkMessageView message) {
    // One event for each receiver, because Qt deletes an event after delivering it.
    for (QObject* receiver : m_messageReceivers)
        QCoreApplication::postEvent(receiver, new CMessageReceivedEvent(message));
}

void CFrameLinkNotify::PostPortState(const PortState& state) {
    if (m_portStateReceiver)
        QCoreApplication::postEvent(m_portStateReceiver, new CPortStateEvent(state));
}

void CFrameLinkNotify::Post(QEvent::Type type) {
    QCoreApplication::postEvent(m_frame, new QEvent(type));
}
