/*
 * Finds USB serial converters through sysfs and decides which port is to be opened. A terminal's
 * entry leads through its device link up to the USB device, whose small text files give the ids
 * and the serial number. The search and the list both sort bare names with PortNameLess before
 * they build device paths, so the order does not depend on how the folder is read. A folder that
 * is missing gives an empty result, and nothing is remembered between calls.
 */
#include "PortDiscovery.h"

#include "FileNames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsbSerialPrefix = "ttyUSB";

// A file that cannot be read gives an empty string, which is how a converter without a serial
// number gets an empty serial. getline also drops the newline, without which the comparison with
// kFtdiVendorId would fail.
std::string ReadFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The USB device a terminal belongs to is one of the ancestors of its "device" link; the
// first ancestor with an idVendor file is it. Empty when the terminal is not on USB.
fs::path UsbDeviceOf(const fs::path& entry) {
    std::error_code error;
    // The link has to be resolved first: the parents of the link's own path are not the ancestors
    // of the device. A terminal without the link fails here and counts as not on USB.
    fs::path node = fs::canonical(entry / "device", error);
    if (error)
        return {};
    // From a port on interface 1-2:1.0 the walk climbs past the interface to device 1-2, which has
    // idVendor. The depth bounds the climb, and has_relative_path ends it at the root, whose
    // parent is itself.
    for (int depth = 0; depth < 8 && node.has_relative_path(); ++depth) {
        if (fs::exists(node / "idVendor", error))
            return node;
        node = node.parent_path();
    }
    return {};
}

bool IsFtdiTerminal(const fs::path& entry) {
    const fs::path usb = UsbDeviceOf(entry);
    return !usb.empty() && ReadFirstLine(usb / "idVendor") == kFtdiVendorId;
}

// The by-id links, each with the device it leads to.
std::vector<std::pair<fs::path, fs::path>> StableNames(const std::string& byIdDir) {
    std::vector<std::pair<fs::path, fs::path>> names;
    std::error_code error;
    for (fs::directory_iterator it(PathOfUtf8(byIdDir), error), end; !error && it != end;
         it.increment(error)) {
        // A dangling link has its own error code, so that it is skipped; in error it would end the
        // loop.
        std::error_code broken;
        const fs::path target = fs::canonical(it->path(), broken);
        if (!broken)
            names.emplace_back(it->path(), target);
    }
    return names;
}

} // namespace

bool PortNameLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digitA && digitB) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA])))
                ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB])))
                ++endB;
            const std::string numA = a.substr(i, endA - i);
            const std::string numB = b.substr(j, endB - j);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare as text, so no run is too long to compare. "10" against "2" is decided by
            // length, "007" and "7" are equal, and a run of zeros becomes empty, the smallest.
            const std::size_t zerosA = numA.find_first_not_of('0');
            const std::size_t zerosB = numB.find_first_not_of('0');
            const std::string trimA = zerosA == std::string::npos ? "" : numA.substr(zerosA);
            const std::string trimB = zerosB == std::string::npos ? "" : numB.substr(zerosB);
            if (trimA.size() != trimB.size())
                return trimA.size() < trimB.size();
            if (trimA != trimB)
                return trimA < trimB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // At least one name is used up here, so a name that is the start of the other comes first:
    // "ttyUSB" before "ttyUSB0". Names equal throughout give false both ways, as std::sort
    // requires.
    return a.size() - i < b.size() - j;
}

std::vector<std::string> FindFtdiPorts(const std::string& sysRoot, const std::string& devDir) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(sysRoot.c_str());
    if (!dir)
        return {};
    // The search runs every polling period while nothing is attached. FTDI converters are
    // USB serial ports, named ttyUSB<n>; only those are worth the walk through sysfs.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The prefix is tested first, so other terminals cost no sysfs access.
        if (name.rfind(kUsbSerialPrefix, 0) == 0 &&
            IsFtdiTerminal(PathOfUtf8(sysRoot) / PathOfUtf8(name)))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), PortNameLess);
    std::vector<std::string> ports;
    for (const std::string& name : names)
        ports.push_back(Utf8OfPath(PathOfUtf8(devDir) / PathOfUtf8(name)));
    return ports;
}

std::vector<SerialPortInfo> ListSerialPorts(const std::string& sysRoot, const std::string& devDir,
                                            const std::string& byIdDir) {
    std::vector<SerialPortInfo> ports;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(PathOfUtf8(sysRoot), error), end; !error && it != end;
         it.increment(error))
        names.push_back(Utf8OfPath(it->path().filename()));
    std::sort(names.begin(), names.end(), PortNameLess);
    // Read once for the whole list; the links are then matched to each terminal by the device they
    // resolve to.
    const auto stable = StableNames(byIdDir);
    for (const std::string& name : names) {
        const fs::path usb = UsbDeviceOf(PathOfUtf8(sysRoot) / PathOfUtf8(name));
        if (usb.empty())
            continue;
        SerialPortInfo port;
        port.device = Utf8OfPath(PathOfUtf8(devDir) / PathOfUtf8(name));
        port.vendorId = ReadFirstLine(usb / "idVendor");
        port.productId = ReadFirstLine(usb / "idProduct");
        port.serial = ReadFirstLine(usb / "serial");
        port.ftdi = port.vendorId == kFtdiVendorId;
        // Asks only about permissions and does not open the port, so one that another program
        // holds can still be accessible.
        port.accessible = ::access(port.device.c_str(), R_OK | W_OK) == 0;
        std::error_code missing;
        // Brought to the same resolved form as the link targets, or equal devices could compare
        // unequal. The first link that matches gives the name.
        const fs::path device = fs::weakly_canonical(PathOfUtf8(port.device), missing);
        for (const auto& [link, target] : stable) {
            if (target == device) {
                port.byId = Utf8OfPath(link);
                break;
            }
        }
        ports.push_back(port);
    }
    // The partition has to be stable to keep the name order within both groups: ttyACM0, ttyUSB0
    // (FTDI), ttyUSB1 (FTDI) becomes ttyUSB0, ttyUSB1, ttyACM0.
    std::stable_partition(ports.begin(), ports.end(),
                          [](const SerialPortInfo& port) { return port.ftdi; });
    return ports;
}

bool IsComPortName(const std::string& name) {
    std::string_view text = name;
    if (text.substr(0, 4) == "\\\\.\\")
        text.remove_prefix(4);
    // "COM" and one to three digits. This also keeps digits from being empty below and the number
    // small enough for stoi.
    if (text.size() < 4 || text.size() > 6)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != "COM"[i])
            return false;
    const std::string_view digits = text.substr(3);
    if (digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::stoi(std::string(digits)) <= 256;
}

std::string ShownPortName(const std::string& port) {
    if (port.rfind("\\\\.\\", 0) == 0 && IsComPortName(port))
        return port.substr(4);
    return port;
}

bool IsDevicePath(const std::string& name) {
    if (name.size() < 2 || name.front() != '/' || name.back() == '/' ||
        name.find('\0') != std::string::npos)
        return false;
    // The added slash lets one search find a dot folder at the end too: "/dev/.." becomes
    // "/dev/../".
    const std::string wrapped = name + "/";
    return wrapped.find("/./") == std::string::npos && wrapped.find("/../") == std::string::npos &&
           wrapped.find("//") == std::string::npos;
}

bool ParseFtdiInstanceId(const std::string& id, SerialPortInfo& port) {
    constexpr std::string_view kBus = "FTDIBUS\\VID_";
    if (id.size() < kBus.size() || id.compare(0, kBus.size(), kBus) != 0)
        return false;
    // Without a second backslash end is npos, and substr then takes all the rest.
    const std::size_t end = id.find('\\', kBus.size());
    const std::string fields = id.substr(kBus.size(), end - kBus.size());
    // "0403+PID_6001+A10XYZA": the serial and the port's letter follow at 14.
    if (fields.size() < 16 || fields[4] != '+' || fields.compare(5, 4, "PID_") != 0 ||
        fields[13] != '+' || fields.find('+', 14) != std::string::npos)
        return false;
    port.vendorId = fields.substr(0, 4);
    port.productId = fields.substr(9, 4);
    // The count leaves out the 14 characters before the serial and the letter after it: 21
    // characters in the example give 6, "A10XYZ". The minimum of 16 above leaves at least one
    // character of serial.
    port.serial = fields.substr(14, fields.size() - 15);
    // Lower case, as sysfs spells ids, so that ids from both sources compare alike.
    for (std::string* hex : {&port.vendorId, &port.productId})
        for (char& c : *hex)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    port.ftdi = port.vendorId == kFtdiVendorId;
    return true;
}

std::string ResolvePort(const std::string& chosen, const std::function<std::string()>& firstFtdi) {
    const char* named = std::getenv(kPortVariable);
    // A variable that is set but empty counts as not set.
    if (named && *named)
        return named;
    if (!chosen.empty())
        return chosen;
    // Called only when nothing is named, so a named port costs no search.
    return firstFtdi();
}

std::string ResolvePort(const std::string& chosen, const std::string& sysRoot,
                        const std::string& devDir) {
    return ResolvePort(chosen, [&] {
        const std::vector<std::string> ports = FindFtdiPorts(sysRoot, devDir);
        return ports.empty() ? std::string() : ports.front();
    });
}
