#pragma once

#include <optional>
#include <string>
#include <vector>

// The headless form for scripts: pxcconfig --export-report OUT.pdf SETUP.pxc writes the
// setup's installation report and ends, with no window and no box; errors go to standard
// error.

inline constexpr const char* kExportReportOption = "--export-report";
inline constexpr const char* kExportReportUsage = "pxcconfig --export-report OUT.pdf SETUP.pxc";

// Exit codes: 0 written, 1 the setup could not be read or the PDF not written, 2 wrong use.
inline constexpr int kExportWritten = 0;
inline constexpr int kExportFailed = 1;
inline constexpr int kExportUsage = 2;

struct ExportReportRequest {
    bool requested = false; // the first argument is the option
    std::string error;      // what is wrong with its use; empty when it can run
    std::string pdfPath;    // file-system names, as given
    std::string setupPath;
};

// The program's arguments (without its name).
ExportReportRequest ParseExportReport(const std::vector<std::string>& arguments);

// Runs the export when the command line asks for it and gives the program's exit code;
// nullopt leaves the command line to the program. Creates its own Qt application.
std::optional<int> RunExportReportCommand(const std::vector<std::string>& arguments);
