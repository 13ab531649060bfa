#pragma once

#include "pxcconfigDoc.h"

#include <array>
#include <cstdint>
#include <string>

// The new-setup wizard's choices, carried from page to page while it is open because the setup
// changes only at Finish, on the last page. They outlive the wizard and are overwritten by the
// next run before they are read.

// 1 while the wizard holds staged choices: the Background Music page then shows
// g_newBgMusic instead of the setup's flags.
extern std::int32_t g_wizardStaged;
// Folder of the new setup's file, with its trailing '/', and the new name without ".pxc":
// file-system bytes, as the setup's path holds them.
extern std::string g_newSetupFolder;
extern std::string g_newSetupName;
extern std::int32_t g_newAudioClass; // 0 CLASS_A, 1 CLASS_B
extern std::int32_t g_newSplitterCount;
extern std::int32_t g_newZonePaging; // 0 ENABLED, 1 DISABLED
extern std::array<std::int32_t, kZoneCount> g_newBgMusic;
