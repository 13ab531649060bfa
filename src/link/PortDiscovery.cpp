#include "PortDiscovery.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsbSerialPrefix = "ttyUSB";

std::string ReadFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The USB device a terminal belongs to is one of the ancestors of its "device" link; the
// first ancestor with an idVendor file is it.
bool IsFtdiTerminal(const fs::path& entry) {
    std::error_code error;
    fs::path node = fs::canonical(entry / "device", error);
    if (error)
        return false;
    for (int depth = 0; depth < 8 && node.has_relative_path(); ++depth) {
        if (fs::exists(node / "idVendor", error))
            return ReadFirstLine(node / "idVendor") == kFtdiVendorId;
        node = node.parent_path();
    }
    return false;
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
        if (name.rfind(kUsbSerialPrefix, 0) == 0 && IsFtdiTerminal(fs::path(sysRoot) / name))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), PortNameLess);
    std::vector<std::string> ports;
    for (const std::string& name : names)
        ports.push_back((fs::path(devDir) / name).string());
    return ports;
}
