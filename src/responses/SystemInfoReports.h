#pragma once

#include "LinkMessage.h"

// The answers to the System Info queries, as lines of the output list. They never change
// the setup.

// Firmware versions (function code 1). 1 when the status was 0, else 0.
int ReportFirmwareVersions(LinkMessageView message);
// Splitter status (function code 3). 1 (0 for a body without its status).
int ReportSplitterStatus(LinkMessageView message);
// Splitter serial numbers (function code 4). 1 (0 for a body without its status).
int ReportSerialNumbers(LinkMessageView message);
