#include "SetupName.h"

#include <climits>
#include <sys/stat.h>

namespace {

constexpr const char* kExtension = ".pxc";

// The longest file name; Windows (NTFS) has the same 255 without naming it.
#ifdef NAME_MAX
constexpr std::size_t kNameMax = NAME_MAX;
#else
constexpr std::size_t kNameMax = 255;
#endif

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
    if (name.size() + std::string(kExtension).size() > kNameMax)
        return "This setup name is too long for a file name.\n"
               "Please enter a shorter name for this setup.";
    return {};
}

bool IsAnotherExistingFile(const std::string& path, const std::string& openPath) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0)
        return false;
    struct stat open {};
    if (openPath.empty() || ::stat(openPath.c_str(), &open) != 0)
        return true;
    return target.st_dev != open.st_dev || target.st_ino != open.st_ino;
}
