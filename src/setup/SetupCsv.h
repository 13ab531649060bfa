#pragma once

#include "Installation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A setup as a spreadsheet holds it (docs/setup-csv.md): one row per zone group under the
// header group,label,zone1..zone5, then setting,value rows. UTF-8, comma or semicolon read,
// comma written, quoted as RFC 4180 quotes; a text that is not UTF-8 throughout is read as
// Latin-1, less 0x80 to 0x9F (Windows-1252's own characters, which no label byte holds). Labels are
// kept here as the setup keeps them, one byte a character (Latin-1).

// A setup's table is a few kilobytes; a larger text is refused before it is read.
inline constexpr std::size_t kMostSetupCsvBytes = 1u << 20;
// Past this many problems the reader stops listing them.
inline constexpr std::size_t kMostCsvProblems = 50;

struct CsvGroup {
    std::string label; // Latin-1
    std::array<std::uint8_t, kComponentCount> zones{};

    bool operator==(const CsvGroup&) const = default;
};

// What a table gives; what it leaves out stays as the setup it goes into has it.
struct CsvSetup {
    std::array<std::optional<CsvGroup>, kGroupCount> groups; // 91..99
    std::optional<int> audioClass;                           // CLASS_A 0, CLASS_B 1
    std::optional<int> splitters;
    std::optional<int> zonePaging; // ENABLED 0, DISABLED 1
    std::optional<int> silenceTimeout;
    std::optional<int> maxPagingEnabled; // 0 or 1
    std::optional<int> maxPagingDuration;
    std::optional<std::vector<int>> backgroundMusic; // zones 1..68, ascending

    bool operator==(const CsvSetup&) const = default;
};

// Where a table is wrong, as a spreadsheet shows it: row from 1 (the header is row 1; a quoted
// field over several lines is one row), column from 1 (A), 0 for the whole row.
struct CsvProblem {
    int row;
    int column;
    std::string what;

    // "row 4, column C: ..." / "row 4: ..."
    std::string Text() const;
    bool operator==(const CsvProblem&) const = default;
};

using CsvProblems = std::vector<CsvProblem>;

// The column's letters as a spreadsheet names it: 1 A, 26 Z, 27 AA.
std::string ColumnLetters(int column);

// A table as read: what its rows give, a wrong cell left out (a zone code as 0), with every
// problem found (up to kMostCsvProblems) and each group's row (0 when the table has none),
// for checks made later to name.
struct CsvTable {
    CsvSetup setup;
    CsvProblems problems;
    std::array<int, kGroupCount> groupRows{};
};
CsvTable ReadCsvTable(std::string_view text);

// The whole table, or nothing: false with every problem in problems, setup then untouched.
bool ReadSetupCsv(std::string_view text, CsvSetup& setup, CsvProblems& problems);

// Every group given, every setting given, comma-separated, CRLF between rows as RFC 4180
// writes them. Values the reader would refuse (a class code without a name) are written as
// their numbers, so the table shows them.
std::string WriteSetupCsv(const CsvSetup& setup);

// The table as a .csv file holds it: after a UTF-8 byte order mark, without which spreadsheet
// programs read the file in the system's 8-bit character set and garble every non-ASCII label.
std::string WriteSetupCsvFile(const CsvSetup& setup);

// One cell of another table this program writes (UTF-8 or 8-bit as given), as a field of a
// comma-separated row: behind a quote mark where a spreadsheet would run it as a formula, and
// quoted where it must be.
std::string CsvCell(const std::string& text);
