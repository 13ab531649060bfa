/*
 * Turns a setup into a CSV table and back: a section of zone groups, then a section of settings,
 * each under its own header. For reading, RecordReader splits the text into records and
 * TableReader takes them one by one, filling a CsvSetup and gathering problems with their row and
 * column, so that one pass can report many. ReadSetupCsv hands the setup over only when there were
 * none. For writing, labels become UTF-8, get a text mark where needed and are quoted last;
 * reading undoes these steps in reverse.
 */
#include "SetupCsv.h"

#include "Latin1.h"

#include <algorithm>
#include <cctype>

namespace {

// The UTF-8 byte order mark: skipped at the start of a table, and written by WriteSetupCsvFile but
// not by WriteSetupCsv.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kGroupHeader[] = {"group", "label", "zone1", "zone2",
                                        "zone3", "zone4", "zone5"};
constexpr int kGroupColumns = 7;
// Before a label, the spreadsheets' own mark for "text, not a formula".
constexpr char kTextMark = '\'';
constexpr const char* kSettingHeader[] = {"setting", "value"};

// The setting rows, in the order they are written.
enum class Setting {
    AudioClass,
    Splitters,
    ZonePaging,
    SilenceTimeout,
    MaxPagingEnabled,
    MaxPagingDuration,
    BackgroundMusic
};
struct SettingName {
    Setting setting;
    const char* name;
};
// Names are matched without regard to case. An entry's position here is also its index in
// TableReader's m_settingRows, and a new setting needs a case in both the reading and the writing
// switch.
constexpr SettingName kSettings[] = {
    {Setting::AudioClass, "audio class"},
    {Setting::Splitters, "splitters"},
    {Setting::ZonePaging, "zone paging"},
    {Setting::SilenceTimeout, "silence timeout"},
    {Setting::MaxPagingEnabled, "limit paging duration"},
    {Setting::MaxPagingDuration, "maximum paging duration"},
    {Setting::BackgroundMusic, "background music"},
};
constexpr const char* kYesNo[] = {"no", "yes"};

std::string Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Only the first argument is trimmed, so the second must be the plain word. Words of different
// length never match, and the casts keep bytes above 0x7F from reaching tolower as negative
// values.
bool SameWord(std::string_view a, std::string_view b) {
    const std::string trimmed = Trimmed(a);
    return std::equal(trimmed.begin(), trimmed.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A whole number of at most nine digits, spaces around it allowed.
std::optional<int> Number(std::string_view field) {
    // Nine digits at most reach 999999999, which fits an int, so stoi cannot throw. A sign is not
    // a digit: "-5" and "+5" are refused, while "007" is 7.
    const std::string digits = Trimmed(field);
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(digits);
}

// Any well-formed UTF-8: a table that is not is taken as 8-bit text, one byte a character.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length of the sequence; 0 marks a byte that cannot
        // begin one. In Latin-1 text, an 0xE9 before a comma claims three bytes, but the comma is
        // no continuation byte, so the text counts as 8-bit. Plain ASCII passes as UTF-8.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // Leads 0xC0 and 0xC1 could only start overlong forms of ASCII. The length is checked
        // against the end of the text before the continuation bytes are read.
        if (length == 0 || (length == 2 && lead < 0xC2) || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// An 8-bit table from a spreadsheet on Windows is Windows-1252, which has typographic characters
// (the euro sign, dashes, curly quotes) where Latin-1 has the control characters 0x80 to 0x9F.
// No byte of a label's can stand for them, so they are refused by name rather than kept as the
// control characters a device would show in their place. nullptr: no character there either.
constexpr const char* kWindows1252From0x80[32] = {
    "\xE2\x82\xAC", nullptr,        "\xE2\x80\x9A", "\xC6\x92",     "\xE2\x80\x9E", "\xE2\x80\xA6",
    "\xE2\x80\xA0", "\xE2\x80\xA1", "\xCB\x86",     "\xE2\x80\xB0", "\xC5\xA0",     "\xE2\x80\xB9",
    "\xC5\x92",     nullptr,        "\xC5\xBD",     nullptr,        nullptr,        "\xE2\x80\x98",
    "\xE2\x80\x99", "\xE2\x80\x9C", "\xE2\x80\x9D", "\xE2\x80\xA2", "\xE2\x80\x93", "\xE2\x80\x94",
    "\xCB\x9C",     "\xE2\x84\xA2", "\xC5\xA1",     "\xE2\x80\xBA", "\xC5\x93",     nullptr,
    "\xC5\xBE",     "\xC5\xB8",
};

// The first byte of an 8-bit label from 0x80 to 0x9F, as a problem's text; empty when there is
// none.
std::string Windows1252Problem(std::string_view label) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : label) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 || byte > 0x9F)
            continue;
        // Spells the byte from its two halves: 0x93 gives the digits 9 and 3. The function returns
        // at the first such byte, so a label raises one problem at most.
        const std::string code = {'0', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        if (const char* character = kWindows1252From0x80[byte - 0x80])
            return "the label holds \"" + std::string(character) + "\" (" + code +
                   " in Windows-1252), a character a setup file cannot keep (it keeps one byte a "
                   "character: Latin-1 only)";
        return "the label holds the control character " + code;
    }
    return {};
}

// One record at a time, so a table of a million blank rows costs no more than one row.
class RecordReader {
public:
    // Settles the separator for the whole table before any record is read; a text without one
    // keeps the comma.
    explicit RecordReader(std::string_view text) : m_text(text) {
        if (m_text.substr(0, kBom.size()) == kBom)
            m_text.remove_prefix(kBom.size());
        // The first separator outside quotes decides: the header has one.
        bool quoted = false;
        // Line ends before the first other character are passed over, so blank lines above the
        // header do not stop the search. After that, the end of the line does.
        bool seen = false;
        for (const char c : m_text) {
            const bool lineEnd = c == '\n' || c == '\r';
            if (c == '"') {
                // A doubled quote inside a quoted field flips this twice and so leaves it as it
                // was.
                quoted = !quoted;
            } else if (!quoted && (c == ',' || c == ';')) {
                m_separator = c;
                break;
            } else if (!quoted && lineEnd && seen) {
                break;
            }
            seen = seen || !lineEnd;
        }
    }

    // The number of the record last read, from 1. Blank records count, and a line break inside
    // quotes does not, as a spreadsheet numbers its rows.
    int Row() const { return m_row; }

    // False at the end of the text, or with a problem that leaves the rest unreadable.
    bool Next(std::vector<std::string>& fields, std::optional<CsvProblem>& problem) {
        fields.clear();
        // A line break at the end of the text therefore adds no empty record after it.
        if (m_pos >= m_text.size())
            return false;
        ++m_row;
        while (true) {
            std::string field;
            const int column = static_cast<int>(fields.size()) + 1;
            // A quote opens a quoted field only as the field's first character; further in, it is
            // kept as ordinary text.
            if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                if (!Quoted(field)) {
                    problem = CsvProblem{m_row, column, "a quoted field has no closing quote"};
                    return false;
                }
                if (m_pos < m_text.size() && !IsEnd(m_text[m_pos])) {
                    problem = CsvProblem{m_row, column,
                                         "text follows the closing quote of a quoted field"};
                    return false;
                }
            } else {
                while (m_pos < m_text.size() && !IsEnd(m_text[m_pos]))
                    field += m_text[m_pos++];
            }
            fields.push_back(std::move(field));
            // Checked after the field is stored, so a text that ends in a separator still gets its
            // last, empty field: "a," gives two.
            if (m_pos >= m_text.size())
                return true;
            const char end = m_text[m_pos++];
            if (end == m_separator)
                continue;
            // CR LF is one line end, not two; a CR or LF alone ends a record too.
            if (end == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
                ++m_pos;
            return true;
        }
    }

private:
    bool IsEnd(char c) const { return c == m_separator || c == '\n' || c == '\r'; }

    // Starts on the opening quote and stops just after the closing one. Separators and line breaks
    // between them are kept, and "a""b" reads as a"b. False means the text ran out first.
    bool Quoted(std::string& field) {
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c != '"') {
                field += c;
            } else if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                field += '"';
                ++m_pos;
            } else {
                return true;
            }
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    char m_separator = ',';
    int m_row = 0;
};

// Follows the table's sections row by row: Header, Groups, then Settings, or Lost after a wrong
// header. It writes straight into the setup and problem list it was given, which must outlive it.
// The setup may be partly filled when there are problems, so the list has to be looked at before
// the setup is used.
class TableReader {
public:
    TableReader(CsvSetup& setup, CsvProblems& problems, bool eightBit)
        : m_setup(setup), m_problems(problems), m_eightBit(eightBit) {}

    bool Full() const { return m_problems.size() >= kMostCsvProblems; }
    const std::array<int, kGroupCount>& GroupRows() const { return m_groupRows; }

    // The closing note goes in together with the last problem that fits, so the list never grows
    // beyond kMostCsvProblems + 1. Its row 0 makes it print without a position.
    void Problem(int row, int column, std::string what) {
        if (Full())
            return;
        m_problems.push_back({row, column, std::move(what)});
        if (Full())
            m_problems.push_back({0, 0,
                                  "more rows are wrong; the first " +
                                      std::to_string(kMostCsvProblems) + " are listed"});
    }

    void Take(int row, std::vector<std::string>& fields) {
        // Spreadsheets pad short rows to the width of the widest one. Without this,
        // "setting,value,,,,," would not match the two-column header, and padded setting rows
        // would count as too wide.
        while (!fields.empty() && fields.back().empty())
            fields.pop_back();
        if (fields.empty())
            return; // a blank row
        switch (m_section) {
        case Section::Header:
            if (!IsHeader(fields, kGroupHeader)) {
                Problem(row, 0, "is not the header group,label,zone1,zone2,zone3,zone4,zone5");
                // The remaining rows are then passed over silently, so a wrong header gives one
                // problem and not one for each row.
                m_section = Section::Lost;
                return;
            }
            m_section = Section::Groups;
            return;
        case Section::Groups:
            // Tested before the row is read as a group, since "setting" is no group number. There
            // is no way back: a group row below this header is reported as an unknown setting.
            if (IsHeader(fields, kSettingHeader)) {
                m_section = Section::Settings;
                return;
            }
            return Group(row, fields);
        case Section::Settings:
            return SettingRow(row, fields);
        case Section::Lost:
            return;
        }
    }

    void End() {
        // The state is still Header only if no row with content arrived. An unclosed quote in the
        // first record also ends here, but its own problem is already listed and says more.
        if (m_section == Section::Header && m_problems.empty())
            Problem(1, 0,
                    "the table is empty: it needs the header "
                    "group,label,zone1,zone2,zone3,zone4,zone5");
    }

private:
    enum class Section { Header, Groups, Settings, Lost };

    // N comes from the array of names, so the number of columns must match exactly as well as the
    // words.
    template <std::size_t N>
    static bool IsHeader(const std::vector<std::string>& fields, const char* const (&names)[N]) {
        if (fields.size() != N)
            return false;
        for (std::size_t i = 0; i < N; ++i) {
            if (!SameWord(fields[i], names[i]))
                return false;
        }
        return true;
    }

    bool TooWide(int row, const std::vector<std::string>& fields, int columns) {
        if (static_cast<int>(fields.size()) <= columns)
            return false;
        // Names the first surplus column. Trailing empty cells are gone by now, so a row gets here
        // only with content beyond the limit.
        Problem(row, columns + 1, "the row has more than " + std::to_string(columns) + " columns");
        return true;
    }

    void Group(int row, const std::vector<std::string>& fields) {
        const std::optional<int> id = Number(fields[0]);
        if (!id || *id < kFirstGroupId || *id > kLastGroupId) {
            Problem(row, 1,
                    "\"" + Trimmed(fields[0]) +
                        "\" is not a zone group (91 to 99), nor the header setting,value");
            return;
        }
        if (TooWide(row, fields, kGroupColumns))
            return;
        // Group 91 is element 0 and group 99 element 8.
        const std::size_t g = static_cast<std::size_t>(*id - kFirstGroupId);
        if (m_groupRows[g] != 0) {
            Problem(row, 1,
                    "group " + std::to_string(*id) + " is given twice (first in row " +
                        std::to_string(m_groupRows[g]) + ")");
            return;
        }
        // Noted before the cells are checked, so a second row for the group is reported as a
        // repeat even if this one has bad cells.
        m_groupRows[g] = row;
        // A bad label or zone does not end the row: the rest is still checked, so all of its wrong
        // cells are listed at once.
        CsvGroup group;
        if (fields.size() > 1 && m_eightBit) {
            // Each byte is already the character the setup keeps, so it is taken as it is, once
            // 0x80 to 0x9F are ruled out.
            group.label = fields[1];
            if (const std::string problem = Windows1252Problem(group.label); !problem.empty())
                Problem(row, 2, problem);
        } else if (fields.size() > 1 && !Utf8ToLatin1(fields[1], &group.label))
            Problem(row, 2,
                    "the label holds a character a setup file cannot keep (it keeps one byte "
                    "a character: Latin-1 only)");
        // Takes off exactly one mark, the reverse of LabelCell: '=A becomes =A, and ''A becomes
        // 'A.
        if (group.label.starts_with(kTextMark))
            group.label.erase(0, 1);
        for (int c = 0; c < kComponentCount; ++c) {
            // Index of the cell in the row: component 0 is at index 2, which a problem reports as
            // column 3. A missing or blank cell leaves the component as CsvGroup starts it.
            const std::size_t column = static_cast<std::size_t>(c) + 2;
            if (column >= fields.size() || Trimmed(fields[column]).empty())
                continue;
            const std::optional<int> code = Number(fields[column]);
            if (!code || !IsZoneOrSplitterCode(*code)) {
                Problem(row, static_cast<int>(column) + 1,
                        "\"" + Trimmed(fields[column]) +
                            "\" is not a zone code (0, a zone 1 to 68 or a splitter 71 to 87)");
                continue;
            }
            // The accepted codes end at 87, so the cast to a byte loses nothing.
            group.zones[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(*code);
        }
        m_setup.groups[g] = std::move(group);
    }

    // Take has dropped blank rows, so there is always a first field to read the name from.
    void SettingRow(int row, const std::vector<std::string>& fields) {
        const auto named =
            std::find_if(std::begin(kSettings), std::end(kSettings),
                         [&](const SettingName& s) { return SameWord(fields[0], s.name); });
        if (named == std::end(kSettings)) {
            std::string names;
            for (const SettingName& s : kSettings)
                names += (names.empty() ? "" : ", ") + std::string(s.name);
            Problem(row, 1, "\"" + Trimmed(fields[0]) + "\" is not a setting (" + names + ")");
            return;
        }
        if (TooWide(row, fields, 2))
            return;
        // The position in kSettings, not the value of the enum, so the two orders need not agree.
        const std::size_t index = static_cast<std::size_t>(named - std::begin(kSettings));
        if (m_settingRows[index] != 0) {
            Problem(row, 1,
                    std::string(named->name) + " is given twice (first in row " +
                        std::to_string(m_settingRows[index]) + ")");
            return;
        }
        m_settingRows[index] = row;
        // A missing value cell reads as empty text. The number and choice settings refuse that,
        // but for background music it means an empty list of zones.
        const std::string value = fields.size() > 1 ? fields[1] : std::string();
        // Both limits are allowed values. A refused number leaves the setting unset and adds a
        // problem.
        const auto range = [&](std::optional<int>& out, int low, int high, const char* unit) {
            const std::optional<int> number = Number(value);
            if (number && *number >= low && *number <= high)
                out = number;
            else
                Problem(row, 2,
                        "\"" + Trimmed(value) + "\" is not " + unit + " from " +
                            std::to_string(low) + " to " + std::to_string(high));
        };
        // The order of the two words is the stored value: first is 0, second is 1. The callers
        // pass them to match CLASS_A and CLASS_B, PAGING_ENABLED and PAGING_DISABLED, no and yes.
        const auto choice = [&](std::optional<int>& out, const std::string& first,
                                const std::string& second) {
            if (SameWord(value, first))
                out = 0;
            else if (SameWord(value, second))
                out = 1;
            else
                Problem(row, 2,
                        "\"" + Trimmed(value) + "\" is neither " + first + " nor " + second);
        };
        switch (named->setting) {
        case Setting::AudioClass:
            return choice(m_setup.audioClass, ClassModeName(CLASS_A), ClassModeName(CLASS_B));
        case Setting::Splitters:
            return range(m_setup.splitters, kMinSplitters, kMaxSplitters, "a number of splitters");
        case Setting::ZonePaging:
            return choice(m_setup.zonePaging, PagingModeName(PAGING_ENABLED),
                          PagingModeName(PAGING_DISABLED));
        case Setting::SilenceTimeout:
            return range(m_setup.silenceTimeout, kMinSilenceTimeout, kMaxSilenceTimeout,
                         "a number of seconds");
        case Setting::MaxPagingEnabled:
            return choice(m_setup.maxPagingEnabled, kYesNo[0], kYesNo[1]);
        case Setting::MaxPagingDuration:
            return range(m_setup.maxPagingDuration, kMinPagingDuration, kMaxPagingDuration,
                         "a number of minutes");
        case Setting::BackgroundMusic:
            return Music(row, value);
        }
    }

    // Zones separated by spaces, commas or semicolons, in any order.
    void Music(int row, const std::string& value) {
        // One element more than there are zones, so that a zone number is its own index; element 0
        // stays unused.
        std::vector<bool> listed(kZoneCount + 1, false);
        std::size_t pos = 0;
        while (pos < value.size()) {
            const std::size_t end = value.find_first_of(" ,;\t", pos);
            const std::string word = value.substr(pos, end == std::string::npos ? end : end - pos);
            pos = end == std::string::npos ? value.size() : end + 1;
            // Two separators in a row, as in "3, 5", leave an empty word between them, which is no
            // error.
            if (word.empty())
                continue;
            const std::optional<int> zone = Number(word);
            if (!zone || *zone < 1 || *zone > kZoneCount) {
                Problem(row, 2, "\"" + word + "\" is not a zone from 1 to 68");
                // The list is taken whole or not at all: the first bad word ends the reading
                // before anything reaches the setup.
                return;
            }
            if (listed[static_cast<std::size_t>(*zone)]) {
                Problem(row, 2, "zone " + word + " is listed twice");
                return;
            }
            listed[static_cast<std::size_t>(*zone)] = true;
        }
        // Collected by counting upwards, so "5 3" is stored as 3, 5. An empty cell stores an empty
        // list, which is not the same as no list.
        std::vector<int> zones;
        for (int zone = 1; zone <= kZoneCount; ++zone) {
            if (listed[static_cast<std::size_t>(zone)])
                zones.push_back(zone);
        }
        m_setup.backgroundMusic = std::move(zones);
    }

    CsvSetup& m_setup;
    CsvProblems& m_problems;
    const bool m_eightBit;
    Section m_section = Section::Header;
    // The row in which each group was given, 0 for none; that works because rows count from 1.
    // m_settingRows follows the same rule.
    std::array<int, kGroupCount> m_groupRows{};
    std::array<int, std::size(kSettings)> m_settingRows{};
};

// A label a spreadsheet would run as a formula is written behind a quote mark, which keeps it
// text; so is one that begins with the mark itself, since reading takes one mark away.
std::string LabelCell(const std::string& label) {
    // The test for an empty label has to come first, as front() needs a character.
    const bool marked = !label.empty() &&
                        std::string_view("=+-@\t\r'").find(label.front()) != std::string_view::npos;
    return marked ? kTextMark + label : label;
}

std::string Field(const std::string& text) {
    // The semicolon is quoted too, though the comma is what Row writes, because the reader accepts
    // either as separator. A text a"b is written as "a""b".
    if (text.find_first_of(",;\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

void Row(std::string& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& field : fields) {
        if (!first)
            out += ',';
        out += Field(field);
        first = false;
    }
    out += "\r\n";
}

// A value other than 0 or 1 is written as its number instead of being passed off as one of the
// words; reading the table back refuses it.
std::string Choice(int value, const std::string& first, const std::string& second) {
    return value == 0 ? first : value == 1 ? second : std::to_string(value);
}

} // namespace

// Column letters have no zero digit, hence the 1 taken off at each step: 26 is Z, and 27 gives 26
// % 26 = 0, A, then 26 / 26 = 1, another A, so AA. Zero or less gives an empty text.
std::string ColumnLetters(int column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

std::string CsvProblem::Text() const {
    // Row 0 marks a problem of the table as a whole, such as its size.
    if (row <= 0)
        return what;
    const std::string where = "row " + std::to_string(row);
    return column > 0 ? where + ", column " + ColumnLetters(column) + ": " + what
                      : where + ": " + what;
}

CsvTable ReadCsvTable(std::string_view text) {
    CsvTable read;
    // Checked before any pass over the text, so an oversized table costs no parsing.
    if (text.size() > kMostSetupCsvBytes) {
        read.problems.push_back({0, 0,
                                 "the table is larger than " +
                                     std::to_string(kMostSetupCsvBytes >> 20) +
                                     " MB, which no setup comes near"});
        return read;
    }
    // Spreadsheets set to a Western 8-bit character set save labels as Latin-1.
    TableReader table(read.setup, read.problems, !IsUtf8(text));
    RecordReader records(text);
    std::vector<std::string> fields;
    std::optional<CsvProblem> broken;
    // Full is asked first, so reading stops as soon as the problem list is full.
    while (!table.Full() && records.Next(fields, broken))
        table.Take(records.Row(), fields);
    // Added after the rows before it, which keeps the problems in row order, and ahead of End,
    // which would otherwise call a table broken in its first record empty.
    if (broken)
        table.Problem(broken->row, broken->column, broken->what);
    table.End();
    read.groupRows = table.GroupRows();
    return read;
}

// The problem list is replaced on every call; the caller's setup is replaced only on success and
// otherwise keeps what it held.
bool ReadSetupCsv(std::string_view text, CsvSetup& setup, CsvProblems& problems) {
    CsvTable read = ReadCsvTable(text);
    problems = std::move(read.problems);
    if (!problems.empty())
        return false;
    setup = std::move(read.setup);
    return true;
}

// The mark goes on before the quotes, so that it ends up inside them: =a;b becomes "'=a;b". The
// other way round, the label would begin with a quote and its = would go unmarked.
std::string CsvCell(const std::string& text) {
    return Field(LabelCell(text));
}

std::string WriteSetupCsv(const CsvSetup& setup) {
    std::string out;
    Row(out, {"group", "label", "zone1", "zone2", "zone3", "zone4", "zone5"});
    for (int g = 0; g < kGroupCount; ++g) {
        const std::optional<CsvGroup>& group = setup.groups[static_cast<std::size_t>(g)];
        // A group that is not set gets no row at all, which differs from a row of zeros.
        if (!group)
            continue;
        const auto code = [&](int c) {
            return std::to_string(group->zones[static_cast<std::size_t>(c)]);
        };
        Row(out, {std::to_string(kFirstGroupId + g), LabelCell(Latin1ToUtf8(group->label)), code(0),
                  code(1), code(2), code(3), code(4)});
    }
    Row(out, {"setting", "value"});
    // Reads the optional without a test, so each call below stands behind a check that the value
    // is there.
    const auto number = [](const std::optional<int>& value) { return std::to_string(*value); };
    for (const SettingName& s : kSettings) {
        std::string value;
        switch (s.setting) {
        case Setting::AudioClass:
            if (setup.audioClass)
                value = Choice(*setup.audioClass, ClassModeName(CLASS_A), ClassModeName(CLASS_B));
            break;
        case Setting::Splitters:
            if (setup.splitters)
                value = number(setup.splitters);
            break;
        case Setting::ZonePaging:
            if (setup.zonePaging)
                value = Choice(*setup.zonePaging, PagingModeName(PAGING_ENABLED),
                               PagingModeName(PAGING_DISABLED));
            break;
        case Setting::SilenceTimeout:
            if (setup.silenceTimeout)
                value = number(setup.silenceTimeout);
            break;
        case Setting::MaxPagingEnabled:
            if (setup.maxPagingEnabled)
                value = Choice(*setup.maxPagingEnabled, kYesNo[0], kYesNo[1]);
            break;
        case Setting::MaxPagingDuration:
            if (setup.maxPagingDuration)
                value = number(setup.maxPagingDuration);
            break;
        case Setting::BackgroundMusic:
            // This continues the loop over the settings, not the switch: music that is not set
            // gets no row.
            if (!setup.backgroundMusic)
                continue;
            for (const int zone : *setup.backgroundMusic)
                value += (value.empty() ? "" : " ") + std::to_string(zone);
            break;
        }
        // An empty value means the setting is not set, except for music, where it is an empty
        // list. Its row "background music," loses the empty cell on reading and comes back as an
        // empty list.
        if (s.setting == Setting::BackgroundMusic || !value.empty())
            Row(out, {s.name, value});
    }
    return out;
}

// With the mark in front, spreadsheets take the bytes as UTF-8 and not as an 8-bit character set.
std::string WriteSetupCsvFile(const CsvSetup& setup) {
    return std::string(kBom) + WriteSetupCsv(setup);
}
