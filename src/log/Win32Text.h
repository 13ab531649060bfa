#pragma once

#include <string>

// Windows only: UTF-8 to and from UTF-16, for the calls that take names as wide strings, and
// the system's message for a GetLastError code.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
std::string WindowsErrorText(unsigned long code);
