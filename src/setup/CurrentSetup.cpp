/*
 * Keeps one pointer to the current setup and derives the values from it on each call, so they
 * follow changes to the setup. The pointer is not owned, so it has to be cleared or replaced
 * before the setup it points to is destroyed.
 */
#include "CurrentSetup.h"

#include "Installation.h"
#include "pxcconfigDoc.h"

#include <algorithm>
#include <climits>

namespace {

CPxcconfigDoc* g_currentSetup = nullptr;

} // namespace

CPxcconfigDoc* GetCurrentSetup() {
    return g_currentSetup;
}

void SetCurrentSetup(CPxcconfigDoc* setup) {
    g_currentSetup = setup;
}

int ActiveZoneCount() {
    if (!g_currentSetup)
        return 0;
    const long long count =
        InstallationZones(g_currentSetup->GetSplitterCount(), g_currentSetup->GetAudioClass());
    // Limits the wide product instead of letting it wrap: 2,000,000,000 splitters with class 1
    // make 8,000,000,000, returned as INT_MAX.
    return static_cast<int>(std::clamp<long long>(count, INT_MIN, INT_MAX));
}

int GetSilenceTimeout() {
    return g_currentSetup ? g_currentSetup->GetSilenceTimeout() : 0;
}

int GetMaxPagingEnabled() {
    return g_currentSetup ? g_currentSetup->GetMaxPagingEnabled() : 0;
}

int GetMaxPagingDuration() {
    return g_currentSetup ? g_currentSetup->GetMaxPagingDuration() : 0;
}
