/*
 * Forwards the system port queries to PortDiscovery; no FTDI port gives "".
 */
#include "PortDiscovery.h"

std::vector<SerialPortInfo> ListSystemPorts() {
    return ListSerialPorts();
}

std::string FirstSystemFtdiPort() {
    const std::vector<std::string> ports = FindFtdiPorts();
    return ports.empty() ? std::string() : ports.front();
}
