#include "FrameLinkNotify.h"

#include <QCoreApplication>

CFrameLinkNotify::CFrameLinkNotify(QObject* frame) : m_frame(frame) {}

void CFrameLinkNotify::PostConnected() {
    Post(kControllerConnectedEvent);
}

void CFrameLinkNotify::PostDisconnected() {
    Post(kControllerLostEvent);
}

void CFrameLinkNotify::PostMessageQueued() {
    Post(kMessageQueuedEvent);
}

void CFrameLinkNotify::Post(QEvent::Type type) {
    QCoreApplication::postEvent(m_frame, new QEvent(type));
}
