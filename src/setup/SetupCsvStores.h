#pragma once

#include "SetupCsv.h"

#include <string>
#include <vector>

class CPxcconfigDoc;

// Between a setup's stores and its table (SetupCsv.h).

// Every group and setting the setup holds; background music as the zones whose flag is 1.
CsvSetup CsvFromSetup(const CPxcconfigDoc& setup);

// What the table gives replaces the setup's; the rest stays. Views are not told.
void PutCsv(const CsvSetup& table, CPxcconfigDoc& setup);

// A setup from a table alone: what the table leaves out as a new setup has it, version 2.0.
void NewSetupFromCsv(const CsvSetup& table, CPxcconfigDoc& setup);

// What the setup's file holds that its table does not carry, one sentence each: empty when
// the table makes a setup of the very same bytes (NewSetupFromCsv of CsvFromSetup).
std::vector<std::string> CsvLeavesOut(const CPxcconfigDoc& setup);
