#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <algorithm>

// Posts an event to itself every interval and measures how long each waited before the
// user-interface thread handled it: what a key press or click would wait.
class LatencyProbe : public QObject {
public:
    static inline const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::User + 77);

    explicit LatencyProbe(int intervalMs) {
        m_clock.start();
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_pending)
                return;
            m_pending = true;
            m_postedAt = m_clock.nsecsElapsed();
            QCoreApplication::postEvent(this, new QEvent(kProbeEvent));
        });
        m_timer.start();
    }

    qint64 WorstMs() const { return m_worstNs / 1000000; }
    qint64 WorstUs() const { return m_worstNs / 1000; }
    long Handled() const { return m_handled; }

protected:
    bool event(QEvent* event) override {
        if (event->type() != kProbeEvent)
            return QObject::event(event);
        m_worstNs = std::max(m_worstNs, m_clock.nsecsElapsed() - m_postedAt);
        m_pending = false;
        ++m_handled;
        return true;
    }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_postedAt = 0;
    qint64 m_worstNs = 0;
    long m_handled = 0;
    bool m_pending = false;
};
