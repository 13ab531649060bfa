#pragma once

#include <ctime>
#include <string>

// The few file-system calls that differ between POSIX and Windows, for the log and the setup
// files. Paths are UTF-8 everywhere; '/' separates folders on both (Windows takes it too).

// The program's folder in the user's data folder: $XDG_DATA_HOME, else ~/.local/share, on
// POSIX; %LOCALAPPDATA% on Windows; then "/Vornakel/QR7 Paxmere Programmer 2".
std::string UserDataFolder();

// mkdir -p. The errno value of the first part that could not be made (0 when every part is
// there), so that a file that then cannot be opened in it is explained by the real reason.
int CreateFolder(const std::string& folder);

// Opens the file for appending, creating it when missing: a descriptor for write() and
// close(), or -1 with errno set.
int OpenForAppending(const std::string& path);

// The system's text for an errno value.
std::string SystemErrorText(int error);

// The local time of a moment, safe from any thread.
std::tm LocalTime(std::time_t when);
