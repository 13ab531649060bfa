#include "IdleDispatcher.h"

#include "DispatchWhileOpen.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>

CIdleDispatcher::CIdleDispatcher(Pop pop, Dispatch dispatch, Dispatch duringRun, QObject* parent)
    : QObject(parent), m_pop(std::move(pop)), m_dispatch(std::move(dispatch)),
      m_duringRun(duringRun ? std::move(duringRun) : m_dispatch) {
    m_pump.setSingleShot(true);
    m_pump.setTimerType(Qt::PreciseTimer);
    m_pump.setInterval(kPumpMilliseconds);
    connect(&m_pump, &QTimer::timeout, this, &CIdleDispatcher::OnPumpElapsed);
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
            this, &CIdleDispatcher::OnIdle);
}

void CIdleDispatcher::Kick() {
    m_cycleDue = true;
    // Not only once the event loop is about to wait: on a machine too busy for it ever to run
    // dry (a timer is always due by the time it looks), that moment never comes.
    OnIdle();
}

// Never from inside a handler. While a run waits, always: its answer must not wait behind a
// box that came up meanwhile (a time-out's warning, an error), and what it does not take
// shows nothing. Otherwise not while a modal box or dialog or a menu is open.
bool CIdleDispatcher::MayDispatch(bool runWaits) const {
    if (m_dispatching)
        return false;
    if (runWaits)
        return true;
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

void CIdleDispatcher::OnIdle() {
    if (m_cycleDue && !m_pump.isActive() && MayDispatch(IsRunDialogOpen()))
        m_pump.start();
}

void CIdleDispatcher::OnPumpElapsed() {
    // Every queued message in this pass: at a pump per message a flood of diagnostics would
    // leave the answer to the next request waiting behind it for minutes.
    QElapsedTimer pass;
    pass.start();
    do {
        const bool runWaits = IsRunDialogOpen();
        if (!MayDispatch(runWaits))
            return;
        LinkMessage message = m_pop();
        if (!message) {
            m_cycleDue = false;
            return;
        }
        // Due until the queue is found empty, also when the handler throws.
        m_cycleDue = true;
        // Cleared on the way out even when the handler throws.
        struct Busy {
            bool& flag;
            explicit Busy(bool& f) : flag(f) { flag = true; }
            ~Busy() { flag = false; }
        } busy(m_dispatching);
        (runWaits ? m_duringRun : m_dispatch)(LinkMessageView{message.get()});
    } while (pass.elapsed() < kPassMilliseconds);
    // Out of time with messages left: the next pass after another pump, idle or not.
    OnIdle();
}
