#pragma once

// The names the program is known by outside itself: in the settings, on disk and in setup file
// names. The window and pxcctl both use them, so pxcctl finds what the window wrote.

// The settings' organisation: the folder of ~/.config (the registry key on Windows).
inline constexpr const char* kSettingsKey = "Vornakel QR7 Paxmere Programmer 2";
// The settings' application name, the data folder under ~/.local/share and the desktop file.
inline constexpr const char* kProgramName = "pxcconfig";
// The chosen converter: Port in the settings' [Settings] group.
inline constexpr const char* kPortChoiceGroup = "Settings";
inline constexpr const char* kPortChoiceName = "Port";
// Every setup file, backups included, ends with it.
inline constexpr const char* kSetupExtension = ".pxc";
