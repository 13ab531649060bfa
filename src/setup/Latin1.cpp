/*
 * Converts text between one byte a character and UTF-8. The way to UTF-8 takes any byte; the way
 * back can fail, and it stores its result only at the end, so the caller's string is unchanged
 * after false.
 */
#include "Latin1.h"

std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 are negative and would pass the test below as
        // ASCII without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // The top two bits go into the first byte and the low six into the second: E9 becomes
            // C3 A9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

bool Utf8ToLatin1(const std::string& utf8, std::string* bytes) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            continue;
        }
        // Only U+0080..U+00FF have a byte: C2 or C3 and one continuation byte.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size())
            return false;
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if ((next & 0xC0) != 0x80)
            return false;
        // Joins the two parts again: C3 A9 gives C0 | 29 = E9.
        out += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
        ++i;
    }
    *bytes = std::move(out);
    return true;
}
