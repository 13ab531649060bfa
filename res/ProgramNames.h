#pragma once

// The names the program is known by outside itself: in the settings, on disk and in setup file
// names. The window and pxcctl both use them, so pxcctl finds what the window wrote.

// The settings' organisation: the folder of ~/.config (the registry key on Windows).
inline constexpr const char* kSettingsKey = "Vornakel QR7 Paxmere Programmer 2";
// The settings' application name, the data folder under ~/.local/share and the desktop file.
inline constexpr const char* kProgramName = "pxcconfig";
// The settings' [Settings] group, where Port holds the chosen converter.
inline constexpr const char* kSettingsGroup = "Settings";
inline constexpr const char* kPortChoiceName = "Port";
// The keystroke log's folder under ~/.local/share (on Windows the logs are in the data folder,
// %LOCALAPPDATA%\pxcconfig).
inline constexpr const char* kLogSubfolder = "/Vornakel/QR7 Paxmere Programmer 2";
// Every setup file, backups included, ends with it.
inline constexpr const char* kSetupExtension = ".pxc";
// The command-line programmer, as a backup's record names the program that wrote it.
inline constexpr const char* kCommandLineName = "pxcctl";
// A backup's record lies beside it: "<backup>.pxc" + this.
inline constexpr const char* kBackupRecordExtension = ".json";
