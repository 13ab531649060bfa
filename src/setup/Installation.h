#pragma once

#include <array>
#include <cstdint>
#include <string>

// The installation's limits and the defaults a new setup gets: the one home of these numbers
// in the program (the simulator keeps its own copies on purpose).

// Nine logical zone groups 91..99 with five components each, kept group-major.
inline constexpr int kGroupCount = 9;
inline constexpr int kComponentCount = 5;
inline constexpr int kZoneCodeCount = kGroupCount * kComponentCount;
inline constexpr int kFirstGroupId = 91;
inline constexpr int kLastGroupId = kFirstGroupId + kGroupCount - 1;

// Zones 1..68: 17 splitters of CLASS_B with 4 zones each.
inline constexpr int kZoneCount = 68;
inline constexpr int kMinSplitters = 1;
inline constexpr int kMaxSplitters = 17;
// Each splitter has a code of its own after the zones: 71..87.
inline constexpr int kSplitterCodeBase = 70;
inline constexpr int kFirstSplitterCode = kSplitterCodeBase + 1;
inline constexpr int kLastSplitterCode = kSplitterCodeBase + kMaxSplitters;

// The paging options, in seconds and minutes.
inline constexpr int kMinSilenceTimeout = 3;
inline constexpr int kMaxSilenceTimeout = 30;
inline constexpr int kMinPagingDuration = 1;
inline constexpr int kMaxPagingDuration = 60;

// Audio class of wiring: 2 zones per splitter with CLASS_A, 4 with CLASS_B.
enum ClassMode : std::uint8_t { CLASS_A = 0, CLASS_B = 1 };

// Zone paging: 0 is enabled, 1 disabled.
enum PagingMode : std::uint8_t { PAGING_ENABLED = 0, PAGING_DISABLED = 1 };

// Their names as the form, the report and the files print them ("CLASS_A", "ENABLED"); a
// code outside the table gives the table's fallback text.
std::string ClassModeName(unsigned code);
std::string PagingModeName(unsigned code);

// What the new-setup wizard starts from (CLASS_B, 1 splitter, zone paging ENABLED) and the
// options it writes at Finish.
inline constexpr int kDefaultAudioClass = 1;
inline constexpr int kDefaultSplitters = 1;
inline constexpr int kDefaultZonePaging = 0;
inline constexpr int kDefaultSilenceTimeout = 10;
inline constexpr int kDefaultMaxPagingEnabled = 1;
inline constexpr int kDefaultMaxPagingDuration = 1;

// The 45 zone codes of the grid, group g and component c at kComponentCount * g + c.
using ZoneCodeGrid = std::array<int, kZoneCodeCount>;

// The zones an installation has: 2 per splitter with CLASS_A (0), 4 with CLASS_B (1), that
// is 2 x splitters x (class + 1), exact for any values a file or the form holds.
long long InstallationZones(int splitters, int audioClass);

// The same held to 0..68: the zones that can exist, and that background music is kept for.
int ActiveZoneCount(int splitters, int audioClass);

// Codes a zone-code field can hold in the largest installation: 0 (none), a zone 1..68 or a
// splitter 71..87.
bool IsZoneOrSplitterCode(int code);

// How the controller numbers an installation: splitter N feeds the zones (N - 1) x Z + 1 to
// N x Z, Z being its zones per splitter, and answers to the code 70 + N, which in a group
// stands for all of its zones.

// 2 for CLASS_A, 4 for CLASS_B, 0 for a class code the controller does not know.
int ZonesPerSplitter(int audioClass);

// N for the splitter code 70 + N (71..87), else 0.
int SplitterOfCode(int code);

// The splitter (from 1) that feeds the zone; 0 without zones per splitter.
int SplitterOfZone(int zone, int zonesPerSplitter);
