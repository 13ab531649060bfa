#pragma once

#include <functional>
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

// A serial converter on USB, as the Port menu and the command-line tool list it.
struct SerialPortInfo {
    std::string device;    // "/dev/ttyUSB0"
    std::string byId;      // its stable /dev/serial/by-id name; empty when there is none
    std::string vendorId;  // USB vendor id as sysfs spells it ("0403" for FTDI)
    std::string productId; // USB product id ("6001")
    std::string serial;    // the USB serial number; empty when the converter has none
    bool ftdi = false;
    bool accessible = false; // this user may open it for reading and writing

    bool operator==(const SerialPortInfo&) const = default;
};

// Every terminal under sysRoot that sits on a USB device (ttyUSB<n>, ttyACM<n>, ...): the
// FTDI converters first, each group lowest name first.
std::vector<SerialPortInfo> ListSerialPorts(const std::string& sysRoot = "/sys/class/tty",
                                            const std::string& devDir = "/dev",
                                            const std::string& byIdDir = "/dev/serial/by-id");

// The serial converters as the system lists them (FTDI's first): ListSerialPorts() on POSIX;
// on Windows the COM ports SetupAPI knows, by number.
std::vector<SerialPortInfo> ListSystemPorts();
// The FTDI converter used when no port is named, by the window and pxcctl alike: the first
// FindFtdiPorts() finds on POSIX; on Windows the first COM port of ListSystemPorts() that FTDI's
// driver serves with FTDI's vendor id (ParseFtdiInstanceId). Empty when there is none.
std::string FirstSystemFtdiPort();

// A COM port's name as Windows knows it: "COM1" to "COM256", letters in either case, or the
// same as a device path ("\\.\COM12").
bool IsComPortName(const std::string& name);
// An absolute device path without folders named "." or "..": "/dev/ttyUSB0".
bool IsDevicePath(const std::string& name);
// A port as the user knows it: a COM port without the "\\.\" that opening it needs ("COM8",
// not "\\.\COM8"); any other port as it is.
std::string ShownPortName(const std::string& port);

// A port the user may type for the Zone Controller: IsComPortName() on Windows, IsDevicePath()
// elsewhere. Anything else is refused before it reaches the link.
bool IsSystemPortName(const std::string& name);

// An FTDI COM port's device instance id, "FTDIBUS\VID_0403+PID_6001+A10XYZA\0000": its vendor,
// product and serial (the driver appends the port's letter to the converter's serial). False
// when the id is not of that form.
bool ParseFtdiInstanceId(const std::string& id, SerialPortInfo& port);

// The port to open: PXCCONFIG_PORT when it is set, else the chosen port (a device path or a
// by-id name; empty for automatic), else the first FTDI converter firstFtdi finds. Empty when
// there is none.
std::string ResolvePort(const std::string& chosen, const std::function<std::string()>& firstFtdi);
// The same with the first FTDI port under sysRoot.
std::string ResolvePort(const std::string& chosen, const std::string& sysRoot = "/sys/class/tty",
                        const std::string& devDir = "/dev");
