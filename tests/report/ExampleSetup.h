#pragma once

#include "ControllerFacts.h"
#include "pxcconfigDoc.h"

#include <array>
#include <string>

// A finished site: every group labelled (Latin-1 beyond ASCII in some, one label far longer
// than any field), zone codes and splitter codes, background music and both options.
inline const std::array<std::string, 9> kExampleLabels = {
    "Lobby",
    "Offices 1st floor",
    "Caf\xE9 Nord",
    "Au\xDF"
    "enlager",
    "Salle de r\xE9union",
    "\xD8resund Hall",
    "Workshop and the long corridor behind the loading bays, past the stores, up to the fire "
    "door of the north yard",
    "Yard & Gate <east>",
    "All floors",
};

inline const std::array<std::array<int, 5>, 9> kExampleCodes = {{
    {1, 2, 3, 4, 0},
    {5, 6, 7, 0, 0},
    {9, 10, 0, 0, 0},
    {13, 14, 15, 16, 0},
    {17, 18, 0, 0, 0},
    {19, 20, 0, 0, 0},
    {11, 12, 8, 0, 0},
    {73, 0, 0, 0, 0},
    {71, 72, 73, 74, 75},
}};

inline void FillExampleSetup(CPxcconfigDoc& doc, int splitters = 5, int audioClass = 1) {
    doc.SetAudioClass(audioClass);
    doc.SetSplitterCount(splitters);
    doc.SetZonePaging(0);
    doc.SetSilenceTimeout(12);
    doc.SetMaxPagingEnabled(1);
    doc.SetMaxPagingDuration(5);
    for (int g = 0; g < kGroupCount; ++g) {
        doc.SetGroupLabel(kExampleLabels[g], g);
        for (int c = 0; c < kComponentCount; ++c)
            doc.SetZoneCode(g, c, kExampleCodes[g][c]);
    }
    for (int zone : {1, 2, 3, 4, 9, 13, 14, 15, 16})
        doc.SetBgMusicZone(zone - 1, 1);
    doc.SetPathName("/srv/sites/harbour-office.pxc", false);
}

// What a run that talked to the controller learned, at fixed times (UTC).
inline void FillExampleFacts(CControllerFacts& facts) {
    facts.StartFirmware(1700000000);
    facts.AddFirmware(0, 2, 5);
    facts.AddFirmware(1, 1, 3);
    facts.StartSerialNumbers(1700000060);
    facts.AddSerialNumber(1, 123456, 'A', 'B', 42);
    facts.AddSerialNumber(2, 0, 'C', 'D', 7);
    facts.StartSplitterStatus(1700000120);
    facts.AddSplitter(1, true);
    facts.AddSplitterDetail("- Zone 1: NORMAL, Zone 2: MINOR SHORT, Zone 3: OPEN, Zone 4: NORMAL");
    facts.AddSplitter(2, false);
    facts.RecordSend("Send Configuration", true, "Zone Controller was successfully programmed.",
                     1700000180);
}
