/*
 * Converts names between UTF-8 and UTF-16 and puts GetLastError codes into words. Each conversion
 * calls the system twice, first to learn the length and then to fill a string of exactly that
 * length; WindowsErrorText() builds on Utf8FromWide().
 */
#include "Win32Text.h"

#include <windows.h>

std::wstring WideFromUtf8(const std::string& text) {
    // A size of 0 is an error to MultiByteToWideChar(), so empty text is answered here.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // With the size given, no terminator is expected or counted: "é" is 2 bytes in and 1 wide
    // character out.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::string WindowsErrorText(unsigned long code) {
    // FormatMessageW() allocates the buffer itself and stores its address here, which is why the
    // text is copied and the buffer then released with LocalFree().
    wchar_t* message = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = length && message ? std::wstring(message, length) : std::wstring();
    if (message)
        ::LocalFree(message);
    // The system ends its messages with a full stop and a line break; the callers add their own.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.'))
        text.pop_back();
    if (text.empty())
        return "Error " + std::to_string(code);
    return Utf8FromWide(text);
}
