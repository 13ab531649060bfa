/*
 * Converts between UTF-8 strings and filesystem paths by way of char8_t text, and tests or masks
 * names byte by byte.
 */
#include "FileNames.h"

#include <algorithm>

namespace {

bool IsControl(char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
    // count as control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

std::filesystem::path PathOfUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8OfPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool IsPlainName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.front() == '-')
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || IsControl(c); });
}

std::string ShownName(std::string_view name) {
    std::string shown(name);
    std::replace_if(shown.begin(), shown.end(), IsControl, '?');
    return shown;
}
