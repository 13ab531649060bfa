/*
 * Words the failures of setup files: each reason is a bare clause without capital or full stop,
 * because the sentence builders put it after a colon and add the stop.
 */
#include "SetupFile.h"

std::string TooLargeReason() {
    // Shifting right by 20 turns bytes into whole megabytes, rounded down: 16u << 20 gives 16.
    return "it is larger than any setup file (" + std::to_string(kMostSetupFileBytes >> 20) +
           " MB at most)";
}

std::string NotWritableReason() {
    return "it is not writable";
}

std::string NotRegularReason() {
    return "it is not a regular file";
}

std::string CannotOpenSetupText(const std::string& path, const std::string& reason) {
    return "Cannot open the setup file \"" + path + "\": " + reason + ".";
}

std::string CannotReadSetupText(const std::string& path, const std::string& reason) {
    return "The setup file \"" + path + "\" cannot be read: " + reason + ".";
}

std::string CannotSaveSetupText(const std::string& path, const std::string& reason) {
    return "Cannot save the setup file \"" + path + "\": " + reason + ".";
}
