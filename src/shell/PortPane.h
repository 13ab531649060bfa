#pragma once

#include "ConnectIdentification.h"
#include "PortState.h"

#include <QLabel>

// The status-bar pane right of the connection text: the Zone Controller's port and its state
// in plain words ("/dev/ttyUSB0 – controller answering"), with who the controller is once it
// has said so ("/dev/ttyUSB0 – controller 02.05, 3 splitters (230001-QR-101 …) answering").
// Its text is its accessible name.
// A click, or F1, Enter or Space while it has the focus, asks for the connection help. The
// first failure to open a port in a run also gets a line with its fix in the output list.
class CPortPane : public QLabel {
    Q_OBJECT
public:
    explicit CPortPane(QWidget* parent = nullptr);

    void SetState(const PortState& state);
    const PortState& State() const { return m_state; }
    // name: the controller's (8-bit text), "" for none.
    void SetIdentification(const CConnectIdentification::State& identification,
                           const std::string& name = {});
    // The pane's text for a state.
    static QString TextFor(const PortState& state,
                           const CConnectIdentification::State& identification = {},
                           const std::string& name = {});
    // The text as drawn: when the pane is narrower than it, the port is shortened in its
    // middle so the state after it stays in sight. The accessible name stays whole.
    QString ShownText() const;

signals:
    void helpRequested();

protected:
    // Takes CPortStateEvent, and F1 before the window's help shortcut does.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PortState m_state;
    CConnectIdentification::State m_identification;
    std::string m_name;
    bool m_failureReported = false;
};
