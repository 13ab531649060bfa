#pragma once

#include <ctime>
#include <string>

// The few file-system calls that differ between POSIX and Windows, for the log and the setup
// files. Paths are UTF-8 on Windows; '/' separates folders on both, and '\\' too on Windows.

// The keystroke logs' folder in the user's data folder: $XDG_DATA_HOME (else ~/.local/share)
// followed by "/Vornakel/QR7 Paxmere Programmer 2" on POSIX; on Windows the program's one data
// folder, %LOCALAPPDATA%\pxcconfig, which holds the backups too.
std::string UserDataFolder();

// mkdir -p. The errno value of the first part that could not be made (0 when every part is
// there), so that a file that then cannot be opened in it is explained by the real reason.
int CreateFolder(const std::string& folder);

// Opens the file for appending, creating it when missing: a descriptor for AppendText() and
// CloseAppended(), or -1 with errno set.
int OpenForAppending(const std::string& path);

// Writes all of the text; false with errno set when that failed.
bool AppendText(int fd, const std::string& text);

// Closes the descriptor; false with errno set when what was written may be lost.
bool CloseAppended(int fd);

// This process's id, which tells apart the logs of runs started in the same second.
unsigned long ProcessId();

// The last part of a path: the file's name without its folders.
std::string FileNameOf(const std::string& path);

// A path as the system writes it, for the eye: with '\\' between folders on Windows, as it is
// elsewhere. Paths are kept and passed on as they were; only what is shown changes.
std::string ShownPath(const std::string& path);

// The system's text for an errno value.
std::string SystemErrorText(int error);

// The local time of a moment, safe from any thread.
std::tm LocalTime(std::time_t when);
