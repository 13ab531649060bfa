#pragma once

#include "RequestTimeouts.h"

#include <QObject>
#include <QTimer>

// The answer time of every request that went out. A request that gets no answer of its kind
// within kAnswerTime gets one line in the output list (and so in the log); Send and Get
// Configuration also get a warning box saying what to check; when the port goes, every waiting
// request ends at once with one line (and its box) saying so. Answers count when the link has
// received them, even while they wait for dispatch behind an open box.
class CRequestWatch : public QObject {
    Q_OBJECT
public:
    // Checks every checkMs while requests wait.
    explicit CRequestWatch(int checkMs, QObject* parent = nullptr);
    ~CRequestWatch() override;

    void Sent(RequestKind kind);
    // Takes CMessageReceivedEvent.
    bool event(QEvent* event) override;

private:
    void Check();
    // lost: the port went while it waited.
    static void Report(RequestKind kind, bool lost = false);

    CRequestTimeouts m_timeouts;
    QTimer m_timer;
    // Set while the time-outs found are being reported: their boxes run event loops of their
    // own, in which the timer fires again.
    bool m_reporting = false;
};
