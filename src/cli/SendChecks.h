#pragma once

#include <string>
#include <vector>

class CPxcconfigDoc;

// The form's checks of a setup before Send Configuration, in the form's order and words:
// the audio class, the number of splitters (1 to 17), zone paging and the options in their
// ranges, every zone code against the splitters and the audio class, then duplicates within
// each group. One line for each failure; none when the setup
// may be sent. The setup is not changed: the form would reset the codes, the command line
// only reports them.
std::vector<std::string> SendCheckFailures(const CPxcconfigDoc& doc);
