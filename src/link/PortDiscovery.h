#pragma once

#include <string>
#include <vector>

// Environment variable naming the serial device to use instead of searching for one.
inline constexpr const char* kPortVariable = "PXCCONFIG_PORT";

// USB vendor id of FTDI, as sysfs spells it.
inline constexpr const char* kFtdiVendorId = "0403";

// The USB serial terminals (ttyUSB<n>) under sysRoot (normally /sys/class/tty) that sit on a
// USB device with the FTDI vendor id, as device paths under devDir, lowest name first (ttyUSB2
// before ttyUSB10).
std::vector<std::string> FindFtdiPorts(const std::string& sysRoot = "/sys/class/tty",
                                       const std::string& devDir = "/dev");

// Orders terminal names by their text with runs of digits compared as numbers.
bool PortNameLess(const std::string& a, const std::string& b);
