#pragma once

#include "Json.h"

#include <string>
#include <vector>

// info over several controllers as an inventory: one row per controller from its record
// (kind "info"): port, name, fingerprint, controller and splitter firmware, the number of
// splitters and their states in short, and the setup last verified on it and when.

// The "lastVerified" member of info's record: {"setup", "time"} of the setup last verified on
// the controller (from the backups' records in the data folder), or null.
JsonValue LastVerifiedJson(const std::string& dataFolder, const JsonValue& identity);

// The rows as a table in columns, its heading first.
std::vector<std::string> InventoryTable(const std::vector<JsonValue>& records);
// The same as a spreadsheet's table: a heading row, then one row per controller.
std::string InventoryCsv(const std::vector<JsonValue>& records);
