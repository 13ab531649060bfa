/*
 * Answers the system-neutral port questions with the device-path functions; an empty string means
 * no FTDI port was found.
 */
#include "PortDiscovery.h"

std::vector<SerialPortInfo> ListSystemPorts() {
    return ListSerialPorts();
}

bool IsSystemPortName(const std::string& name) {
    return IsDevicePath(name);
}

std::string FirstSystemFtdiPort() {
    const std::vector<std::string> ports = FindFtdiPorts();
    return ports.empty() ? std::string() : ports.front();
}
