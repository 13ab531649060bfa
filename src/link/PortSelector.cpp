/*
 * Chooses between the serial and the network port at each Open and sends the later calls to that
 * one. A change of name while a port is open does not switch it; ChoosePort only tells the caller
 * whether the open port is still the right one.
 */
#include "PortSelector.h"

#include "NetworkAddress.h"
#include "NetworkPort.h"
#include "PortDiscovery.h"

// m_active starts at the serial port, so calls made before the first Open have a target.
CPortSelector::CPortSelector(std::unique_ptr<CFtPort> serial, std::unique_ptr<CFtPort> network)
    : m_serial(std::move(serial)), m_network(std::move(network)), m_active(m_serial.get()) {}

std::string CPortSelector::NetworkName() const {
    // Only whether a network port is named matters here; the serial port finds its own.
    const std::string name =
        m_fixedPath.empty() ? ResolvePort(m_chosen, [] { return std::string(); }) : m_fixedPath;
    return IsNetworkPortName(name) ? name : std::string();
}

FT_STATUS CPortSelector::Open() {
    m_openName = NetworkName();
    if (m_openName.empty()) {
        m_active = m_serial.get();
    } else {
        m_active = m_network.get();
        m_network->SetFixedPath(m_openName);
    }
    const FT_STATUS status = m_active->Open();
    m_isOpen = status == FT_OK;
    return status;
}

FT_STATUS CPortSelector::Close() {
    m_isOpen = false;
    return m_active->Close();
}

bool CPortSelector::ChoosePort(const std::string& chosen) {
    m_chosen = chosen;
    // The serial port hears of the choice even while the network port is active, so a later Open
    // finds it up to date.
    const bool serialMoves = m_serial->ChoosePort(chosen);
    if (!m_isOpen)
        return false;
    const std::string next = NetworkName();
    if (m_active == m_network.get())
        return next != m_openName;
    return !next.empty() || serialMoves;
}

void CPortSelector::SetFixedPath(const std::string& path) {
    m_fixedPath = path;
    m_serial->SetFixedPath(path);
}

std::unique_ptr<CFtPort> MakeSystemPort() {
    return std::make_unique<CPortSelector>(MakeSerialPort(), std::make_unique<CNetworkPort>());
}
