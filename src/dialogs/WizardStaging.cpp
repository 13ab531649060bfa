#include "WizardStaging.h"

std::int32_t g_wizardStaged = 0;
std::string g_newSetupFolder;
std::string g_newSetupName;
std::int32_t g_newAudioClass = 1;
std::int32_t g_newSplitterCount = 1;
std::int32_t g_newZonePaging = 0;
std::array<std::int32_t, kZoneCount> g_newBgMusic{};
