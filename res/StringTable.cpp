/*
 * Finds a text by scanning a constant table in order, so the pointer it returns is to a string
 * literal and stays valid throughout the run.
 */
#include "StringTable.h"

namespace {

struct StringEntry {
    int id;
    const char* text;
};

constexpr StringEntry kStrings[] = {
    {IDS_APP_TITLE, "QR7 Paxmere Programmer 2"},
    {IDS_ZC_CONNECTED, "Zone Controller is connected."},
    {IDS_ZC_NOT_CONNECTED, "Zone Controller is NOT connected."},
    {IDS_UNTITLED, "Paxmere2"},
};

} // namespace

const char* LoadStringResource(int id) {
    for (const StringEntry& entry : kStrings)
        if (entry.id == id)
            return entry.text;
    return nullptr;
}
