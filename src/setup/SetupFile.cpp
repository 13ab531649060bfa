#include "SetupFile.h"

std::string CannotOpenSetupText(const std::string& path, const std::string& reason) {
    return "Cannot open the setup file \"" + path + "\": " + reason + ".";
}

std::string CannotReadSetupText(const std::string& path, const std::string& reason) {
    return "The setup file \"" + path + "\" cannot be read: " + reason + ".";
}

std::string CannotSaveSetupText(const std::string& path, const std::string& reason) {
    return "Cannot save the setup file \"" + path + "\": " + reason + ".";
}
