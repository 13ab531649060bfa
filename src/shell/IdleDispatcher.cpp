#include "IdleDispatcher.h"

#include "DispatchWhileOpen.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

CIdleDispatcher::CIdleDispatcher(Pop pop, Dispatch dispatch, QObject* parent)
    : QObject(parent), m_pop(std::move(pop)), m_dispatch(std::move(dispatch)) {
    m_pump.setSingleShot(true);
    m_pump.setTimerType(Qt::PreciseTimer);
    m_pump.setInterval(kPumpMilliseconds);
    connect(&m_pump, &QTimer::timeout, this, &CIdleDispatcher::OnPumpElapsed);
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
            this, &CIdleDispatcher::OnIdle);
}

void CIdleDispatcher::Kick() {
    m_cycleDue = true;
}

// Modal boxes, dialogs and open menus run loops of their own, in which no idle dispatch
// happens; the messages wait until they have closed.
bool CIdleDispatcher::MayDispatch() const {
    const QWidget* modal = QApplication::activeModalWidget();
    return !m_dispatching && (!modal || modal->property(kDispatchWhileOpen).toBool()) &&
           !QApplication::activePopupWidget();
}

void CIdleDispatcher::OnIdle() {
    if (m_cycleDue && !m_pump.isActive() && MayDispatch())
        m_pump.start();
}

void CIdleDispatcher::OnPumpElapsed() {
    if (!MayDispatch())
        return;
    // Every queued message in this pass: at a pump per message a flood of diagnostics would
    // leave the answer to the next request waiting behind it for minutes.
    QElapsedTimer pass;
    pass.start();
    while (MayDispatch() && pass.elapsed() < kPassMilliseconds) {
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
        m_dispatch(LinkMessageView{message.get()});
    }
}
