#pragma once

#include <ctime>
#include <string>

// Moments as UTC text, by the calendar alone (no zone, no C library's tables), so the same on
// every system and from any thread.

// "2026-05-14T09:30:00Z", as the records write it.
std::string UtcTimeText(std::time_t when);

// "2026-05-14_09-30-00", as backups are named (a file name takes no ':').
std::string UtcStampOf(std::time_t when);

// The moment a stamp of that shape names; its digits are not checked.
std::time_t MomentOfUtcStamp(const std::string& stamp);
