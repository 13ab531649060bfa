#pragma once

#include "ControllerIdentity.h"
#include "RequestTimeouts.h"

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <functional>

// Who the controller is, asked once each time its port opens: Firmware Versions, Splitter
// Status and Splitter Serial Numbers, one after another, each with the answer time. The
// answers are taken as the link receives them and handled quietly (no output-list lines, no
// boxes). A request that gets no answer in time marks the controller not answering, until any
// frame arrives. System Info > Identify on Connect turns it off: then nothing is sent.
class CConnectIdentification : public QObject {
    Q_OBJECT
public:
    struct State {
        ControllerIdentity identity;
        bool silent = false; // a request ran out of time and nothing has been heard since
        bool operator==(const State&) const = default;
    };
    using Changed = std::function<void(const State&)>;
    // The port open now, for the log. Asked when a line is written: the port's state reaches
    // the window after the connection itself.
    using PortName = std::function<std::string()>;

    CConnectIdentification(Changed changed, PortName port, QObject* parent = nullptr);

    // The controller was detected on a freshly opened port, or the identification was turned
    // on while it is attached.
    void OnConnected();
    // The port has closed or gone.
    void OnLost();
    // A programming run identified the controller anew, and found it other than known (the
    // cable moved, the controller swapped, identification cut short or off).
    void Learned(const ControllerIdentity& identity);
    // Takes CMessageReceivedEvent.
    bool event(QEvent* event) override;

    const State& Current() const { return m_state; }
    bool IsIdentifying() const { return m_step < kSteps; }

    // The saved setting, on unless turned off.
    static bool IsEnabled();
    static void SetEnabled(bool enabled);

private:
    static constexpr std::size_t kSteps = 3;

    void Ask();
    void OnTimeout();
    void Update(State state);

    Changed m_changed;
    PortName m_port;
    State m_state;
    std::size_t m_step = kSteps; // the request waiting for its answer; kSteps when none
    CIdentityReader m_reader;
    QTimer m_timer;
};
