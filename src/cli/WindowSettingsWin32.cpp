#include "WindowSettings.h"

#include "ProgramNames.h"
#include "Win32Text.h"

#include <windows.h>

#include <string>

// Qt keeps the window's settings under HKEY_CURRENT_USER\Software\<organisation>\<program>,
// each group a key of its own, a text as REG_SZ.
std::string SavedPortChoice() {
    const std::wstring key = L"Software\\" + WideFromUtf8(kSettingsKey) + L"\\" +
                             WideFromUtf8(kProgramName) + L"\\" + WideFromUtf8(kSettingsGroup);
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), WideFromUtf8(kPortChoiceName).c_str(),
                       RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return Utf8FromWide(value);
}
