#include "PortDiscovery.h"

std::vector<SerialPortInfo> ListSystemPorts() {
    return ListSerialPorts();
}
