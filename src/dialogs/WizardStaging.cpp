/*
 * Defines the single shared copy of each staged wizard value, starting unstaged and with default
 * choices.
 */
#include "WizardStaging.h"

std::int32_t g_wizardStaged = 0;
std::string g_newSetupFolder;
std::string g_newSetupName;
std::int32_t g_newAudioClass = kDefaultAudioClass;
std::int32_t g_newSplitterCount = kDefaultSplitters;
std::int32_t g_newZonePaging = kDefaultZonePaging;
std::array<std::int32_t, kZoneCount> g_newBgMusic{};
