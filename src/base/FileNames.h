#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths are UTF-8 text in the core on every platform. std::filesystem takes and gives them
// through these two only: a path made from a std::string reads its bytes in the ANSI code page
// on Windows, which turns "Zürich" into "ZÃ¼rich".
std::filesystem::path PathOfUtf8(const std::string& utf8);
std::string Utf8OfPath(const std::filesystem::path& path);

// Whether a name taken from outside (a record, a file, the controller's answers) may become
// one file or folder inside a folder of ours, and no more: not empty, no separator ('/', '\\'),
// no NUL or other control character, and not starting with '.' (hidden, ".", "..") or '-'
// (which the tools that list such folders take for an option). Every place such a name
// becomes a path asks this first.
bool IsPlainName(std::string_view name);

// The name as a message may show it: control characters as '?'.
std::string ShownName(std::string_view name);
