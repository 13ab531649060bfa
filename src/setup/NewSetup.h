#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "Installation.h"

class CPxcconfigDoc;

// What the setup dialogs write into the setup, as plain functions over it; the pages only
// gather the values.

// The installation as the System Setup page describes it.
struct SystemChoices {
    int audioClass = kDefaultAudioClass; // 0 CLASS_A, 1 CLASS_B
    int splitters = kDefaultSplitters;
    int zonePaging = kDefaultZonePaging; // 0 ENABLED, 1 DISABLED
};

// Everything the new-setup wizard collected by its last page.
struct NewSetupChoices {
    std::string folder; // with its trailing '/'
    std::string name;   // without ".pxc"
    SystemChoices system;
    std::array<int, kZoneCount> bgMusic{}; // element i: zone i + 1
};

// The System Setup page's Apply: class, splitters and paging, the default silence timeout,
// then every view reloads.
void ApplySystemChoices(CPxcconfigDoc& setup, const SystemChoices& system);

// The wizard's Finish: all 68 background-music flags, the new path (folder + name + ".pxc",
// for the recent-file list), class, splitters and paging, the default options, then every
// view reloads. Zone groups and labels stay; nothing is written to disk.
void FinishNewSetup(CPxcconfigDoc& setup, const NewSetupChoices& choices);

// After either of them: the setup's zone codes that no longer fit its splitters and class, in
// the form's words, with what becomes of them; empty when every code fits. Beyond `listed`
// codes the rest are counted, not named.
std::string CodesNoLongerFitText(const CPxcconfigDoc& setup,
                                 std::size_t listed = static_cast<std::size_t>(-1));
// Sets those codes to 0 in the setup, reloads the views and says so in one box (the log has
// every code): left on the form, each would raise its own box at every focus change.
void ResetCodesNoLongerFit(CPxcconfigDoc& setup);
