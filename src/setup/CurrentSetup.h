#pragma once

class CPxcconfigDoc;

// The application object's current-setup reference and the values it derives from it,
// reachable from the Qt-free code. The setup sets the reference when it opens a file and
// clears it when it is closed. Each getter gives 0 when there is no current setup.
CPxcconfigDoc* GetCurrentSetup();
void SetCurrentSetup(CPxcconfigDoc* setup);

// 2 x splitters x (audio class + 1) of the current setup, not held to the 68 zones (see
// Installation.h for the count that is).
int ActiveZoneCount();
int GetSilenceTimeout();
int GetMaxPagingEnabled();
int GetMaxPagingDuration();
