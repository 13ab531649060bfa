#pragma once

#include "Installation.h"
#include "MessageBox.h"

#include <string>
#include <vector>

// The checks of the form's zone codes, over the 45 numbers of the grid (group g, component c
// at 5 * g + c). Each check sets every refused code to 0 in the array as it goes and returns
// what it reset, in the order the user is to be told. The form applies the list: the field
// shows 0, the box is shown, then the field gets the focus with its text selected.

struct ZoneCodeReset {
    int group;     // 91..99
    int component; // 1..5
    int code;      // the low 8 bits that were refused
    BoxIcon icon;
    std::string message;

    int FieldIndex() const { return (group - kFirstGroupId) * kComponentCount + component - 1; }
    // The failure itself: the message up to the sentence on what the form does about it.
    std::string Failure() const { return message.substr(0, message.find('\n')); }
};

using ZoneCodeResets = std::vector<ZoneCodeReset>;

// Codes above 2 x splitters x (class + 1) that are not splitter codes 71..splitters + 70.
// classIndex -1 (no class chosen) leaves only 0 and the splitter codes.
ZoneCodeResets CheckZoneRanges(ZoneCodeGrid& codes, int classIndex, int splitterCount);

// The last edited field loses its code when another component of its group holds it.
ZoneCodeResets CheckLastEditDuplicates(ZoneCodeGrid& codes, int lastGroup, int lastComponent);

// Within each group the lowest component keeps a code; every later holder loses it.
ZoneCodeResets CheckAllDuplicates(ZoneCodeGrid& codes);

std::string ZoneRangeMessage(int group, int component, int code);
std::string DuplicateZoneMessage(int group, int component, int code);
