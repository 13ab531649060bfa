#pragma once

#include "ControllerFacts.h"
#include "LinkMessage.h"

#include <vector>

// The answers to the System Info queries, as lines of the output list. They never change
// the setup.

// Firmware versions (function code 1). 1 when the status was 0, else 0.
int ReportFirmwareVersions(LinkMessageView message);
// Splitter status (function code 3). 1 (0 for a body without its status).
int ReportSplitterStatus(LinkMessageView message);
// Splitter serial numbers (function code 4). 1 (0 for a body without its status).
int ReportSerialNumbers(LinkMessageView message);

// The records of a status-0 answer, as the reports read them (empty for another status).
std::vector<LearnedFirmware> FirmwareRecords(LinkMessageView message);
// Splitters in a splitter status answer, a record cut short counted too.
int SplitterRecordCount(LinkMessageView message);
std::vector<LearnedSerialNumber> SerialNumberRecords(LinkMessageView message);
