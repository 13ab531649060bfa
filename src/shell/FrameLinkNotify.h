#pragma once

#include "LinkNotify.h"

#include <QEvent>

class QObject;

// The link's notifications as events of our own, posted to the main window.
inline const QEvent::Type kControllerConnectedEvent = static_cast<QEvent::Type>(QEvent::User + 1);
inline const QEvent::Type kControllerLostEvent = static_cast<QEvent::Type>(QEvent::User + 2);
inline const QEvent::Type kMessageQueuedEvent = static_cast<QEvent::Type>(QEvent::User + 3);

// Runs on the worker thread: posts and returns at once.
class CFrameLinkNotify : public CLinkNotify {
public:
    explicit CFrameLinkNotify(QObject* frame);

    void PostConnected() override;
    void PostDisconnected() override;
    void PostMessageQueued() override;

private:
    void Post(QEvent::Type type);

    QObject* m_frame;
};
