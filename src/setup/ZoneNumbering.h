#pragma once

#include <vector>

class CPxcconfigDoc;

// How the Zone Controller numbers the installation: splitter N (1 to 17) feeds the zones
// (N - 1) x Z + 1 to N x Z, Z being 2 for CLASS_A and 4 for CLASS_B, and answers to the
// splitter code 70 + N, which in a group stands for all of its zones.

inline constexpr int kMaxSplitters = 17;
inline constexpr int kSplitterCodeOffset = 70;

// 2 for CLASS_A, 4 for CLASS_B, 0 for a class code the controller does not know.
int ZonesPerSplitter(int audioClass);

// N for the splitter code 70 + N (71 to 87), else 0.
int SplitterOfCode(int code);

// The splitter (from 1) that feeds the zone; 0 without zones per splitter.
int SplitterOfZone(int zone, int zonesPerSplitter);

// The splitters the setup's count describes, within 0 to 17.
int DrawnSplitters(int splitterCount);

// The groups (91 to 99), ascending, that name the zone by its number or by its splitter's code.
std::vector<int> GroupsOfZone(const CPxcconfigDoc& setup, int zone);
