#pragma once

#include <string>

// What pxcctl takes over from the window's own files.

// The converter chosen in the window (System Info > Port), which the window keeps in its
// settings: Port in the [Settings] group of
// $XDG_CONFIG_HOME (or ~/.config)/Vornakel QR7 Paxmere Programmer 2/pxcconfig.conf; on Windows
// the value Port of the key Settings under
// HKEY_CURRENT_USER\Software\Vornakel QR7 Paxmere Programmer 2\pxcconfig. Empty for Automatic, or
// when the window has saved no choice.
std::string SavedPortChoice();

// The same read from the text of a settings file.
std::string PortChoiceFromSettings(const std::string& text);

// Where the port pxcctl uses came from, for the advice when it cannot be opened.
enum class PortSource { Option, Variable, Saved, Found };

// The port pxcctl uses: --port, else PXCCONFIG_PORT, else the saved choice, else the first
// FTDI converter; empty when there is none. source, when given, says which it was.
std::string PortToUse(const std::string& option, PortSource* source = nullptr);

// The window's data folder, where its Send and Verify keeps the setup backups: the folder Qt
// gives the window for its data (QStandardPaths::AppLocalDataLocation of "pxcconfig"),
// $XDG_DATA_HOME (or ~/.local/share) followed by "/pxcconfig"; %LOCALAPPDATA%\pxcconfig on
// Windows.
std::string WindowDataFolder();
