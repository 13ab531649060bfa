#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

// System Info > Port > Network port...: a serial device server's address from its parts, the
// protocol (RFC 2217 or raw TCP), the host and the TCP port. OK is offered only for an
// address the link can use.
class CNetworkPortDialog : public QDialog {
    Q_OBJECT
public:
    // Starts from the address given ("rfc2217://HOST:PORT"), or empty fields.
    explicit CNetworkPortDialog(const QString& address, QWidget* parent = nullptr);

    // "rfc2217://HOST:PORT" or "tcp://HOST:PORT"; empty while the fields name no address.
    QString Address() const;
    // The fields, for a test to fill.
    QComboBox* Protocol() const { return m_protocol; }
    QLineEdit* Host() const { return m_host; }
    QSpinBox* PortNumber() const { return m_port; }

private:
    void Check();

    QComboBox* m_protocol;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QDialogButtonBox* m_buttons;
};
