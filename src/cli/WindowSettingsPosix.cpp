/*
 * Finds the window's settings file through the environment and hands its text to
 * PortChoiceFromSettings.
 */
#include "WindowSettings.h"

#include "ProgramNames.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string SavedPortChoice() {
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/.config";
    else
        return {};
    // A file that cannot be opened leaves the text empty, which reads as no saved choice.
    std::ifstream in(folder + "/" + kSettingsKey + "/" + kProgramName + ".conf");
    std::ostringstream text;
    text << in.rdbuf();
    return PortChoiceFromSettings(text.str());
}
