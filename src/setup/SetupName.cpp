#include "SetupName.h"

#include "ProgramNames.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The longest file name the usual file systems take (bytes on Linux, characters on Windows).
constexpr std::size_t kLongestFileName = 255;

fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

std::string SetupNameRefusal(const std::string& name) {
    if (name.find_first_not_of(' ') == std::string::npos)
        return "Please key in a name for this new setup: the name box is empty.";
    if (name.front() == '.')
        return "A setup name cannot start with a dot: its file would be hidden.\n"
               "Please enter a different name for this setup.";
    if (name.find('/') != std::string::npos)
        return "A setup name cannot hold '/', which separates folders.\n"
               "Please enter a different name for this setup.";
    if (name.size() + std::string(kSetupExtension).size() > kLongestFileName)
        return "This setup name is too long for a file name.\n"
               "Please enter a shorter name for this setup.";
    return {};
}

bool IsAnotherExistingFile(const std::string& path, const std::string& openPath) {
    std::error_code error;
    if (!fs::exists(PathOf(path), error))
        return false;
    if (openPath.empty())
        return true;
    // An open setup whose file is not there yet is another file.
    const bool same = fs::equivalent(PathOf(path), PathOf(openPath), error);
    return error || !same;
}
