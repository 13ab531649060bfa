/*
 * Finds the serial ports Windows has present by walking the Ports device class and reading each
 * device's registry name. The listing puts FTDI adapters first and then goes by COM number, and
 * the search for a default port takes its first FTDI entry, so it picks the lowest-numbered one.
 * When nothing can be listed, callers get an empty list or string.
 */
#include "PortDiscovery.h"
#include "Win32Text.h"

#include <windows.h>

#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <cwchar>
#include <utility>

namespace {

// The device's "PortName" ("COM5"); empty when it has none.
std::wstring PortNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    const HKEY key =
        ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE)
        return {};
    wchar_t name[64] = {};
    // One character is held back so that the zeroed last element still ends a value stored without
    // a terminator.
    DWORD size = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    const bool named = ::RegQueryValueExW(key, L"PortName", nullptr, &type,
                                          reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
                       type == REG_SZ;
    ::RegCloseKey(key);
    return named ? std::wstring(name) : std::wstring();
}

} // namespace

std::vector<SerialPortInfo> ListSystemPorts() {
    std::vector<std::pair<int, SerialPortInfo>> found;
    const HDEVINFO devices =
        ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return {};
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const std::wstring name = PortNameOf(devices, device);
        // The class also holds printer ports such as LPT1; the length test demands at least one
        // character after COM.
        if (name.size() < 4 || _wcsnicmp(name.c_str(), L"COM", 3) != 0)
            continue;
        SerialPortInfo port;
        port.device = Utf8FromWide(name);
        wchar_t id[512] = {};
        if (::SetupDiGetDeviceInstanceIdW(devices, &device, id, std::size(id) - 1, nullptr))
            ParseFtdiInstanceId(Utf8FromWide(id), port);
        // Whether another program holds it shows when it is opened.
        port.accessible = true;
        found.emplace_back(_wtoi(name.c_str() + 3), port);
    }
    ::SetupDiDestroyDeviceInfoList(devices);
    // Numbers are compared as integers, so COM9 precedes COM10; an FTDI COM12 still comes before a
    // plain COM3.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second.ftdi != b.second.ftdi ? a.second.ftdi : a.first < b.first;
    });
    std::vector<SerialPortInfo> ports;
    for (auto& entry : found)
        ports.push_back(std::move(entry.second));
    return ports;
}

bool IsSystemPortName(const std::string& name) {
    return IsComPortName(name);
}

std::string FirstSystemFtdiPort() {
    for (const SerialPortInfo& port : ListSystemPorts()) {
        if (port.ftdi)
            return port.device;
    }
    return {};
}
