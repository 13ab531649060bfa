/*
 * Checks a proposed setup name, derives a setup's name from its file path, and tells whether a
 * path would land on some other file. The first two work on strings alone; the last one asks the
 * file system. Nothing is stored between calls, so they can be called in any order.
 */
#include "SetupName.h"

#include "FileNames.h"
#include "PlatformFiles.h"
#include "ProgramNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The longest file name the usual file systems take (bytes on Linux, characters on Windows).
constexpr std::size_t kLongestFileName = 255;

} // namespace

std::string SetupNameRefusal(const std::string& name) {
    if (name.find_first_not_of(' ') == std::string::npos)
        return "Please key in a name for this new setup: the name box is empty.";
    // front() needs a non-empty string, which the blank check above has ensured.
    if (name.front() == '.')
        return "A setup name cannot start with a dot: its file would be hidden.\n"
               "Please enter a different name for this setup.";
    if (name.find('/') != std::string::npos)
        return "A setup name cannot hold '/', which separates folders.\n"
               "Please enter a different name for this setup.";
    // size() counts bytes, so accented letters in UTF-8 use up more than one. With the four bytes
    // of ".pxc", a name of 251 bytes passes and one of 252 is refused.
    if (name.size() + std::string(kSetupExtension).size() > kLongestFileName)
        return "This setup name is too long for a file name.\n"
               "Please enter a shorter name for this setup.";
    return {};
}

std::string SetupNameOfPath(const std::string& path) {
    std::string name = FileNameOf(path);
    const std::string extension = kSetupExtension;
    // Strictly longer, so a file called just ".pxc" keeps that name instead of ending up with an
    // empty one.
    if (name.size() > extension.size()) {
        const auto tail = name.end() - static_cast<std::ptrdiff_t>(extension.size());
        // Only the path's side is lowered, so kSetupExtension must itself be in lower case.
        // "Hall.PXC" gives "Hall".
        const bool isPxc = std::equal(tail, name.end(), extension.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
        if (isPxc)
            name.erase(tail, name.end());
    }
    return name;
}

bool IsAnotherExistingFile(const std::string& path, const std::string& openPath) {
    std::error_code error;
    if (!fs::exists(PathOfUtf8(path), error))
        return false;
    if (openPath.empty())
        return true;
    // An open setup whose file is not there yet is another file.
    const bool same = fs::equivalent(PathOfUtf8(path), PathOfUtf8(openPath), error);
    return error || !same;
}
