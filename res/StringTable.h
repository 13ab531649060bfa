#pragma once

// The program's string table: texts that are loaded by identifier.
enum StringId : int {
    IDS_APP_TITLE = 101,
    IDS_ZC_CONNECTED = 102,
    IDS_ZC_NOT_CONNECTED = 103,
    IDS_UNTITLED = 104,
};

// The text of a string identifier, or nullptr when the table has none.
const char* LoadStringResource(int id);
