#pragma once

#include "ConfigComparison.h"

#include <string>
#include <vector>

class CPxcconfigDoc;

// The setup as people read it (show), and two setups compared field by field (diff).

// Every value of the setup, one per line, labels quoted; UTF-8.
std::string SetupText(const CPxcconfigDoc& doc);

// A label as show and diff print it: in double quotes, UTF-8, with \" \\ and \xNN for the
// characters that would not show.
std::string QuotedLabel(const std::string& latin1);

// The fields in which b differs from a: the configuration as compare names it (every stored
// value, all 68 background-music zones), then what only the file keeps: the labels, the
// version stamp, the trace flags and anything else a file holds by position. Values are
// UTF-8.
std::vector<ConfigDifference> CompareSetups(const CPxcconfigDoc& a, const CPxcconfigDoc& b);
