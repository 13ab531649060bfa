#pragma once

#include <string>

// Labels and the controller's texts are 8-bit, one byte a character (Latin-1 in the
// interface); terminals and JSON want UTF-8. Each byte maps to the character of its value.

std::string Latin1ToUtf8(const std::string& bytes);
// False when the text holds a character above U+00FF (it has no byte) or is not UTF-8.
bool Utf8ToLatin1(const std::string& utf8, std::string* bytes);
