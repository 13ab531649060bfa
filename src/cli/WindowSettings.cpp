/*
 * Works out which port to use and where the window keeps its data, from the command line option,
 * the environment and the text of the window's settings file. PortToUse asks for the saved choice
 * only when no option was given; on a system with a settings file that choice comes through
 * PortChoiceFromSettings.
 */
#include "WindowSettings.h"

#include "PortDiscovery.h"
#include "ProgramNames.h"

#include <cstdlib>
#include <sstream>

namespace {

std::string Trim(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// A value as the settings file writes it: quoted when it holds separators, with \" and \\.
std::string Unquoted(const std::string& value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return value;
    std::string text;
    // A backslash is dropped and the character after it kept, so "a\"b" gives a"b. The bound i + 2
    // keeps the closing quote from being taken as an escaped character.
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

} // namespace

std::string PortChoiceFromSettings(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool inSettings = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (!line.empty() && line.front() == '[') {
            // Each group header switches this on or off, so a key of the same name in another
            // group is passed over.
            inSettings = line == std::string("[") + kSettingsGroup + "]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inSettings && equals != std::string::npos &&
            Trim(line.substr(0, equals)) == kPortChoiceName)
            return Unquoted(Trim(line.substr(equals + 1)));
    }
    return {};
}

std::string PortToUse(const std::string& option, PortSource* source) {
    PortSource from = PortSource::Option;
    std::string port = option;
    if (port.empty()) {
        // The variable is looked at here only to name the source; Found is also reported when no
        // converter turns up and the port is empty.
        const std::string saved = SavedPortChoice();
        const char* named = std::getenv(kPortVariable);
        from = named && *named  ? PortSource::Variable
               : !saved.empty() ? PortSource::Saved
                                : PortSource::Found;
        port = ResolvePort(saved, FirstSystemFtdiPort);
    }
    if (source)
        *source = from;
    return port;
}

std::string WindowDataFolder() {
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::string(data) + "/" + kProgramName;
    if (const char* local = std::getenv("LOCALAPPDATA"); local && *local)
        return std::string(local) + "/" + kProgramName;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/" + kProgramName;
}
