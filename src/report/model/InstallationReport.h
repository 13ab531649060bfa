#pragma once

#include "ControllerIdentity.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

class CControllerFacts;
class CPxcconfigDoc;

// The installation report's contents in plain installer language: sections of rows, each row
// a few cells. A painter lays them out; nothing here knows about pages.

// Labels and everything the controller said are 8-bit texts (Latin-1); the file's name and
// the locale's date are the system's own multibyte texts.
enum class TextEncoding { Latin1, Local };

struct ReportCell {
    std::string text;
    TextEncoding encoding = TextEncoding::Latin1;
};

struct ReportSection {
    std::string title;
    // Column headings; none for a list of "caption: value" rows.
    std::vector<std::string> headings;
    // Relative column widths, one per column.
    std::vector<int> widths;
    std::vector<std::vector<ReportCell>> rows;
    // A row without a caption continues the block above it (a splitter's status lines): a
    // block that fits on a page is kept on one.
    bool keepBlocks = false;
};

struct InstallationReport {
    std::string title;
    std::vector<ReportSection> sections;
};

// Added to the last programming's result once the setup no longer holds what was sent.
inline constexpr const char* kChangedSinceWords = "(not verified since the last change)";

// The report of the setup, with what this run learned from the controller, dated `now`;
// controllerName (8-bit text) is the name given to that controller, "" for none. The
// controller attached now, as the window identified it, is the one described when anything
// is known of it; else what was learned tells (ReportedController).
InstallationReport BuildInstallationReport(const CPxcconfigDoc& setup,
                                           const CControllerFacts& learned, std::time_t now,
                                           const std::string& controllerName = {},
                                           const ControllerIdentity& attached = {});
// The controller the report describes.
ControllerIdentity ReportedController(const CControllerFacts& learned,
                                      const ControllerIdentity& attached);

// "14 November 2023, 22:13" in the user's locale.
std::string ReportTime(std::time_t when);

// A label beyond this many characters (a page and a half) is shortened in the report: a setup
// may hold megabytes of one, which would run to thousands of pages.
inline constexpr std::size_t kMostReportLabelChars = 4000;

// The label as the report shows it: "(no label)" for none; one beyond kMostReportLabelChars
// cut there and ended with "... (shortened from N characters)".
std::string ReportLabel(const std::string& label);

// "1 to 4, 7, 9 to 12": ascending numbers with runs of three or more shortened.
std::string NumberRuns(const std::vector<int>& numbers);
