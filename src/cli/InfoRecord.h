#pragma once

#include "Json.h"

#include <string>

class CControllerFacts;

// What the System Info reports of one run said, as fields of info's record: the controller's
// firmware version and, for each splitter by number, its firmware version, whether the
// controller reached it, its status fields and its serial number. A field the reports did
// not give is null, with a "...Reason" member saying why. notes: what the window showed for a
// report that listed no splitter ("No splitters were detected."), by report.
struct InfoNotes {
    std::string splitterStatus;
    std::string serialNumbers;
};

void AddInfoFields(JsonValue& record, const CControllerFacts& facts, const InfoNotes& notes);
