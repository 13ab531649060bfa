#include "CurrentSetup.h"

#include "pxcconfigDoc.h"

#include <algorithm>
#include <climits>
#include <cstdint>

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
    // A file may hold any values; the product must not overflow.
    const std::int64_t count = std::int64_t{2} * g_currentSetup->GetSplitterCount() *
                               (std::int64_t{g_currentSetup->GetAudioClass()} + 1);
    return static_cast<int>(std::clamp<std::int64_t>(count, INT_MIN, INT_MAX));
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
