#include "NewSetup.h"

#include "ProgramNames.h"
#include "pxcconfigDoc.h"

void ApplySystemChoices(CPxcconfigDoc& setup, const SystemChoices& system) {
    setup.SetAudioClass(system.audioClass);
    setup.SetSplitterCount(system.splitters);
    setup.SetZonePaging(system.zonePaging);
    setup.SetSilenceTimeout(kDefaultSilenceTimeout);
    setup.UpdateAllViews();
}

void FinishNewSetup(CPxcconfigDoc& setup, const NewSetupChoices& choices) {
    for (int zone = 0; zone < kZoneCount; ++zone)
        setup.SetBgMusicZone(zone, choices.bgMusic[zone]);
    setup.SetPathName(choices.folder + choices.name + kSetupExtension, true);
    setup.SetAudioClass(choices.system.audioClass);
    setup.SetSplitterCount(choices.system.splitters);
    setup.SetZonePaging(choices.system.zonePaging);
    setup.SetSilenceTimeout(kDefaultSilenceTimeout);
    setup.SetMaxPagingEnabled(kDefaultMaxPagingEnabled);
    setup.SetMaxPagingDuration(kDefaultMaxPagingDuration);
    setup.UpdateAllViews();
}
