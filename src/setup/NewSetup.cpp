/*
 * Carries the setup dialogs' choices into the document and then deals with zone codes the new
 * installation has no place for. The check reads the class and splitter count back from the
 * document, so the choices must be applied before it runs. Views are updated after the last
 * setter, so that they load a complete state.
 */
#include "NewSetup.h"

#include "LogFile.h"
#include "ProgramNames.h"
#include "ZoneChecks.h"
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
    // Not a recent file until it is written.
    setup.SetPathName(choices.folder + choices.name + kSetupExtension, false);
    setup.SetAudioClass(choices.system.audioClass);
    setup.SetSplitterCount(choices.system.splitters);
    setup.SetZonePaging(choices.system.zonePaging);
    setup.SetSilenceTimeout(kDefaultSilenceTimeout);
    setup.SetMaxPagingEnabled(kDefaultMaxPagingEnabled);
    setup.SetMaxPagingDuration(kDefaultMaxPagingDuration);
    setup.UpdateAllViews();
}

namespace {

// Flattens the groups into one grid: group index 1, component 2 lands at 1 x 5 + 2 = 7.
ZoneCodeGrid CodesOf(const CPxcconfigDoc& setup) {
    ZoneCodeGrid codes{};
    for (int g = 0; g < kGroupCount; ++g) {
        const std::uint8_t* zones = setup.GetGroupZones(g);
        for (int c = 0; c < kComponentCount; ++c)
            codes[g * kComponentCount + c] = zones[c];
    }
    return codes;
}

} // namespace

std::string CodesNoLongerFitText(const CPxcconfigDoc& setup, std::size_t listed) {
    // The check gets a copy, so asking for the text leaves the setup as it was.
    ZoneCodeGrid codes = CodesOf(setup);
    const ZoneCodeResets resets =
        CheckZoneRanges(codes, setup.GetAudioClass(), setup.GetSplitterCount());
    if (resets.empty())
        return {};
    std::string text = "These zone codes no longer fit the Number of Splitters and the Audio "
                       "Class of wiring:";
    for (std::size_t i = 0; i < resets.size() && i < listed; ++i)
        text += "\n" + resets[i].Failure();
    // With 25 codes and a limit of 20 this adds "... and 5 more"; with the default limit it is
    // never reached.
    if (resets.size() > listed)
        text += "\n... and " + std::to_string(resets.size() - listed) +
                " more, listed in the keystroke log.";
    return text + "\nThey have been set to zero; Edit > Undo brings them back.";
}

void ResetCodesNoLongerFit(CPxcconfigDoc& setup) {
    // A box of every code of 45 would not fit a small screen.
    constexpr std::size_t kListedInBox = 20;
    // Both texts must be built before the codes are written back, since they are worked out from
    // the codes still in the setup.
    const std::string text = CodesNoLongerFitText(setup);
    if (text.empty())
        return;
    const std::string listed = CodesNoLongerFitText(setup, kListedInBox);
    ZoneCodeGrid codes = CodesOf(setup);
    // Called for its effect on the grid, which the loop below writes back; the list it returns is
    // already in the texts.
    CheckZoneRanges(codes, setup.GetAudioClass(), setup.GetSplitterCount());
    for (int g = 0; g < kGroupCount; ++g)
        for (int c = 0; c < kComponentCount; ++c)
            setup.SetZoneCode(g, c, codes[g * kComponentCount + c]);
    setup.SetModifiedFlag();
    setup.UpdateAllViews();
    g_logFile.WriteText(text);
    ShowMessageBox(listed, BoxIcon::Exclamation);
}
