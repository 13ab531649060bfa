/*
 * Builds a serial server's address from a protocol, a host and a port number, and splits a given
 * address back into those fields. The constructor fills the widgets first, then wires their
 * changes to Check(), which enables OK only while Address() gives something. Address() joins the
 * fields and passes the result through ParseNetworkAddress(), so the button and the caller are
 * held to the same rule.
 */
#include "NetworkPortDialog.h"

#include "NetworkAddress.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// ser2net's and most device servers' first port.
constexpr int kUsualPort = 4001;

} // namespace

CNetworkPortDialog::CNetworkPortDialog(const QString& address, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Network Port"));
    m_protocol = new QComboBox(this);
    m_protocol->addItem(QStringLiteral("RFC 2217 (Telnet, sets the line)"),
                        QStringLiteral("rfc2217://"));
    m_protocol->addItem(QStringLiteral("Raw TCP (the server sets the line)"),
                        QStringLiteral("tcp://"));
    m_host = new QLineEdit(this);
    m_host->setPlaceholderText(QStringLiteral("192.0.2.10, [::1] or a host name"));
    m_port = new QSpinBox(this);
    m_port->setRange(1, 65535);
    m_port->setValue(kUsualPort);

    // An address that does not parse leaves the host empty, the protocol at its first item and the
    // port at 4001.
    if (const auto known = ParseNetworkAddress(address.toStdString())) {
        // The indexes follow the order of the addItem() calls above, so reordering the items means
        // changing them here too.
        m_protocol->setCurrentIndex(known->protocol == NetworkProtocol::Rfc2217 ? 0 : 1);
        // A colon in the host marks an IPv6 address, which needs brackets to keep its colons apart
        // from the one before the port: ::1 is shown as [::1].
        const bool ipv6 = known->host.find(':') != std::string::npos;
        const QString host = QString::fromStdString(known->host);
        m_host->setText(ipv6 ? QLatin1Char('[') + host + QLatin1Char(']') : host);
        m_port->setValue(QString::fromStdString(known->port).toInt());
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Protocol:"), m_protocol);
    form->addRow(QStringLiteral("&Host:"), m_host);
    form->addRow(QStringLiteral("P&ort:"), m_port);
    // These protocols carry no password and no encryption.
    auto* note = new QLabel(
        QStringLiteral("Anyone on the network between here and the server can read and change "
                       "what is sent. Over a network you do not trust, reach the server through "
                       "an SSH tunnel (Help > Connecting the Zone Controller)."),
        this);
    note->setWordWrap(true);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_host, &QLineEdit::textChanged, this, &CNetworkPortDialog::Check);
    connect(m_port, &QSpinBox::valueChanged, this, &CNetworkPortDialog::Check);
    connect(m_protocol, &QComboBox::currentIndexChanged, this, &CNetworkPortDialog::Check);
    // The fields were filled before the signals were connected, so the first state of OK has to be
    // set here.
    Check();
}

QString CNetworkPortDialog::Address() const {
    const QString spelled = m_protocol->currentData().toString() + m_host->text().trimmed() +
                            QLatin1Char(':') + QString::number(m_port->value());
    // Only what parses reaches the link, spelled as the link spells it.
    const auto address = ParseNetworkAddress(spelled.toStdString());
    return address ? QString::fromStdString(address->Spelled()) : QString();
}

void CNetworkPortDialog::Check() {
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!Address().isEmpty());
}
