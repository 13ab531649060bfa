#pragma once

#include <string>
#include <vector>

#include "ConfigSettings.h"

// The checks of a configuration before it is sent, whichever command sends it (Send
// Configuration, Send and Verify, Restore Backup, pxcctl send), in the form's order and words:
// the audio class, the number of splitters (1 to 17), zone paging and the options in their
// ranges, every zone code against the splitters and the audio class, then duplicates within
// each group. One line for each failure; none when the configuration may be sent. Nothing is
// changed: the form resets the codes itself, the other paths only report them.
std::vector<std::string> SendCheckFailures(const ConfigSettings& settings);

// The failures as one text, "<what> cannot be sent:" then one failure a line.
std::string SendCheckText(const std::string& what, const std::vector<std::string>& failures);
