/*
 * Checks the setup table in both directions: text is read into a CsvSetup, a CsvSetup is written
 * as text, and whole documents go out to a table and back. Read() serves the tables that must be
 * accepted and FirstProblem() those that must be refused, and most tests are lists of cases run
 * through one of the two. A group or setting absent from the table stays unset in the CsvSetup, so
 * that PutCsv can leave the document's own value alone. The document tests compare FileBytes(),
 * which catches a difference in a store that has no check of its own.
 */
#include "SetupCsv.h"
#include "BuildPaths.h"
#include "SetupCsvStores.h"
#include "pxcconfigDoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Opened as binary so that line ends and 8-bit characters reach the reader unchanged. The check on
// the stream keeps a missing example from passing as an empty table.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes up row 1 of the tables below, so the first group is in row 2, where columns A and B hold
// group and label and C to G the five zones.
const std::string kHeader = "group,label,zone1,zone2,zone3,zone4,zone5\r\n";

// The first problem's text is added to a failure, as a plain false would not say what was refused.
// The check is not fatal, so a caller still gets a setup back and must test an optional before
// using it.
CsvSetup Read(const std::string& text) {
    CsvSetup setup;
    CsvProblems problems;
    EXPECT_TRUE(ReadSetupCsv(text, setup, problems))
        << (problems.empty() ? std::string() : problems.front().Text());
    return setup;
}

std::string FirstProblem(const std::string& text) {
    CsvSetup setup;
    setup.splitters = 99; // must stay: a refused table gives nothing
    CsvProblems problems;
    EXPECT_FALSE(ReadSetupCsv(text, setup, problems));
    EXPECT_EQ(setup.splitters, 99);
    // An empty result means that the table was refused without a reason, which no expected text
    // below matches.
    return problems.empty() ? std::string() : problems.front().Text();
}

TEST(SetupCsv, ReadsWhatASpreadsheetWrites) {
    struct Case {
        const char* name;
        std::string text;
        std::string label; // group 91's
        int zone2;
    };
    // The header decides the separator: after a semicolon header the comma in "Foyer, east"
    // belongs to the label. A quote opens a quoted field only at the field's start, so 5" keeps
    // its quote, and one leading apostrophe is taken off as a text mark, so two leave one.
    const Case cases[] = {
        {"plain", kHeader + "91,Foyer,1,2\r\n", "Foyer", 2},
        {"semicolons", "group;label;zone1;zone2;zone3;zone4;zone5\n91;Foyer, east;1;3\n",
         "Foyer, east", 3},
        {"byte order mark", "\xEF\xBB\xBF" + kHeader + "91,Foyer,1,2\n", "Foyer", 2},
        {"quoted with doubled quotes", kHeader + "91,\"The \"\"Big\"\" Hall\",1,2\n",
         "The \"Big\" Hall", 2},
        {"newline inside quotes", kHeader + "91,\"Hall\r\nEast\",1,2\r\n", "Hall\r\nEast", 2},
        {"header in capitals, padded rows, blank rows",
         "Group,Label,Zone1,Zone2,Zone3,Zone4,Zone5,,\n\n,,,,\n91,Foyer, 1 , 4 ,,,,,\n", "Foyer",
         4},
        {"Latin-1 label", kHeader + "91,Caf\xC3\xA9 \xC2\xBD,1,2\n", "Caf\xE9 \xBD", 2},
        {"not UTF-8: 8-bit text", kHeader + "91,Caf\xE9 \xC3,1,2\n", "Caf\xE9 \xC3", 2},
        {"lone CR line ends", kHeader.substr(0, kHeader.size() - 2) + "\r91,Foyer,1,5\r", "Foyer",
         5},
        {"no line end at the end", kHeader + "91,Foyer,1,2", "Foyer", 2},
        {"bare quote inside a field", kHeader + "91,5\" speaker,1,2\n", "5\" speaker", 2},
        {"text mark before a label", kHeader + "91,'=1+2,1,2\n", "=1+2", 2},
        {"text mark taken once", kHeader + "91,''Hall,1,2\n", "'Hall", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvSetup setup = Read(c.text);
        // Group 91 is at index 0. The check is fatal because the lines after it reach into the
        // optional.
        ASSERT_TRUE(setup.groups[0]);
        EXPECT_EQ(setup.groups[0]->label, c.label);
        EXPECT_EQ(setup.groups[0]->zones[1], c.zone2);
        EXPECT_FALSE(setup.groups[1]); // not given: the setup keeps its own
    }
}

TEST(SetupCsv, ReadsTheSettings) {
    // Names and values are matched whatever their case. The list of zones may mix commas,
    // semicolons and spaces, and comes out sorted: "12, 3;5 1" becomes 1, 3, 5, 12.
    const CsvSetup setup = Read(kHeader + "setting,value\n"
                                          "Audio Class,class_a\n"
                                          "splitters,3\n"
                                          "zone paging,DISABLED\n"
                                          "silence timeout,30\n"
                                          "limit paging duration,yes\n"
                                          "maximum paging duration,60\n"
                                          "background music,\"12, 3;5 1\"\n");
    EXPECT_EQ(setup.audioClass, 0);
    EXPECT_EQ(setup.splitters, 3);
    EXPECT_EQ(setup.zonePaging, 1);
    EXPECT_EQ(setup.silenceTimeout, 30);
    EXPECT_EQ(setup.maxPagingEnabled, 1);
    EXPECT_EQ(setup.maxPagingDuration, 60);
    EXPECT_EQ(setup.backgroundMusic, (std::vector<int>{1, 3, 5, 12}));
    // An empty value is a list without zones, which turns the music off everywhere; a table
    // without the row gives no list at all.
    EXPECT_EQ(Read(kHeader + "setting,value\nbackground music,\n").backgroundMusic,
              std::vector<int>{});
    EXPECT_FALSE(Read(kHeader).backgroundMusic);
}

// Each hostile or mistaken table is refused whole, naming the row and column.
TEST(SetupCsv, RefusesNamingRowAndColumn) {
    // Two rows come before the first setting, the header and "setting,value", so a mistake in that
    // setting is reported in row 3.
    const std::string settings = kHeader + "setting,value\n";
    struct Case {
        std::string text;
        std::string problem;
    };
    // Rows are counted as a spreadsheet shows them, blank ones included: in "91,a", blank, "91,b"
    // the second 91 is in row 4. With a comma header "91;Foyer;1;2" is a single field, so the
    // whole of it is named as the group.
    const Case cases[] = {
        {"", "row 1: the table is empty"},
        {"\xEF\xBB\xBF", "row 1: the table is empty"},
        {"name,zones\n91,Foyer\n", "row 1: is not the header"},
        {kHeader + "91,Caf\xE2\x82\xAC,1\n", "row 2, column B: the label holds a character"},
        {kHeader + "90,Foyer\n", "row 2, column A: \"90\" is not a zone group"},
        {kHeader + "91,a\n\n91,b\n", "row 4, column A: group 91 is given twice (first in row 2)"},
        {kHeader + "91,a,1,69\n", "row 2, column D: \"69\" is not a zone code"},
        {kHeader + "91,a,1,-1\n", "row 2, column D: \"-1\" is not a zone code"},
        {kHeader + "91,a,1,2,3,4,5,6\n", "row 2, column H: the row has more than 7 columns"},
        {kHeader + "91,\"Foyer\n", "row 2, column B: a quoted field has no closing quote"},
        {kHeader + "91,\"Foyer\"x,1\n", "row 2, column B: text follows the closing quote"},
        {kHeader + "91;Foyer;1;2\n", "row 2, column A: \"91;Foyer;1;2\" is not a zone group"},
        {settings + "volume,3\n", "row 3, column A: \"volume\" is not a setting"},
        {settings + "splitters,0\n", "row 3, column B: \"0\" is not a number of splitters"},
        {settings + "splitters,99999999999\n", "row 3, column B: \"99999999999\" is not"},
        {settings + "splitters,2\nsplitters,3\n", "row 4, column A: splitters is given twice"},
        {settings + "audio class,CLASS_C\n", "row 3, column B: \"CLASS_C\" is neither"},
        {settings + "silence timeout,2\n", "row 3, column B: \"2\" is not a number of seconds"},
        {settings + "background music,1 69\n", "row 3, column B: \"69\" is not a zone"},
        {settings + "background music,1 1\n", "row 3, column B: zone 1 is listed twice"},
        {settings + "splitters,2,extra\n", "row 3, column C: the row has more than 2 columns"},
        {settings + "91,Foyer\n", "row 3, column A: \"91\" is not a setting"},
        {std::string(kMostSetupCsvBytes + 1, '\n'), "the table is larger than 1 MB"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters because the last case is larger than the size bound and would be
        // printed whole on a failure.
        SCOPED_TRACE(c.text.substr(0, 80));
        // rfind with position 0 can match only at the start, so this compares a prefix and leaves
        // the end of the message free.
        EXPECT_EQ(FirstProblem(c.text).rfind(c.problem, 0), 0u) << FirstProblem(c.text);
    }
}

// The documented example as a spreadsheet saves it reads as the example itself.
TEST(SetupCsv, ReadsTheExampleAsLibreOfficeSavesIt) {
    const CsvSetup example = Read(Slurp(SourcePath("docs/example-setup.csv")));
    // Index 3 is group 94. These two values are checked first, since comparing the saved copies
    // with an example that was itself misread would prove little.
    ASSERT_TRUE(example.groups[3]);
    EXPECT_EQ(example.groups[3]->label, "Caf\xE9");
    EXPECT_EQ(example.backgroundMusic, (std::vector<int>{1, 2, 3, 4, 5, 8}));
    for (const char* saved :
         {"libreoffice-default.csv", "libreoffice-utf8.csv", "libreoffice-semicolon.csv"}) {
        SCOPED_TRACE(saved);
        EXPECT_EQ(Read(Slurp(SourcePath("tests/setup/spreadsheet/") + saved)), example);
    }
}

TEST(SetupCsv, ListsEveryProblemUpToABound) {
    CsvSetup setup;
    CsvProblems problems;
    EXPECT_FALSE(ReadSetupCsv(kHeader + "91,a,70\n92,b,1,2,1000\n", setup, problems));
    ASSERT_EQ(problems.size(), 2u);
    // Reading goes on after the bad 70 in row 2, so the 1000 in row 3, column 5 (E), is reported
    // too.
    EXPECT_EQ(problems[1], (CsvProblem{3, 5,
                                       "\"1000\" is not a zone code (0, a zone 1 to 68 or "
                                       "a splitter 71 to 87)"}));

    // A million rows of one repeated group, just under the size bound.
    std::string many = kHeader;
    // Each added row is four bytes, hence the + 4: the last row must still fit, or the table would
    // be refused for its size instead.
    while (many.size() + 4 <= kMostSetupCsvBytes)
        many += "91\r\n";
    EXPECT_FALSE(ReadSetupCsv(many, setup, problems));
    // Past the bound one closing entry is added; it carries row 0 because it belongs to no single
    // row.
    EXPECT_EQ(problems.size(), kMostCsvProblems + 1);
    EXPECT_EQ(problems.back().row, 0);

    // A million blank rows and one very long label are fine.
    const std::string label(kMostSetupCsvBytes / 2, 'x');
    // Two halves of the bound less 200 bytes leave room for the 43 bytes of header and the 6 of
    // "91,", quotes and line end, so the table stays within the limit.
    const CsvSetup big =
        Read(kHeader + std::string(kMostSetupCsvBytes / 2 - 200, '\n') + "91,\"" + label + "\"\n");
    EXPECT_EQ(big.groups[0]->label, label);
}

TEST(SetupCsv, WritesWhatItReads) {
    CsvSetup setup;
    // The label needs every kind of care at once: a comma and a line break that force quotes,
    // quotes that are doubled, and an 8-bit letter that becomes two bytes in UTF-8.
    setup.groups[0] = CsvGroup{"Caf\xE9, \"Main\"\nHall;", {1, 2, 71, 0, 68}};
    // Index 8 is group 99. Given but empty, it is written as a row of zeros, while the groups
    // between, which are not given, get no row.
    setup.groups[8] = CsvGroup{"", {}};
    setup.audioClass = 1;
    setup.splitters = 17;
    setup.backgroundMusic = std::vector<int>{1, 68};
    const std::string text = WriteSetupCsv(setup);
    EXPECT_EQ(text, kHeader + "91,\"Caf\xC3\xA9, \"\"Main\"\"\nHall;\",1,2,71,0,68\r\n"
                              "99,,0,0,0,0,0\r\n"
                              "setting,value\r\n"
                              "audio class,CLASS_B\r\n"
                              "splitters,17\r\n"
                              "background music,1 68\r\n");
    EXPECT_EQ(Read(text), setup);
    // A file starts with a byte order mark, so a spreadsheet reads it as UTF-8.
    EXPECT_EQ(WriteSetupCsvFile(setup), "\xEF\xBB\xBF" + text);
    EXPECT_EQ(Read(WriteSetupCsvFile(setup)), setup);
}

// A table that is not UTF-8 comes from a spreadsheet set to an 8-bit character set: Latin-1
// bytes are kept, but 0x80 to 0x9F, which Windows-1252 saves for the euro sign, dashes and
// curly quotes, have no byte in a setup and are refused by name, never kept as control
// characters.
TEST(SetupCsv, RefusesWindows1252CharactersALabelCannotHold) {
    // The message shows the character the byte stands for in Windows-1252: 0x80 is the euro sign,
    // E2 82 AC in UTF-8. 0x81 and 0x9D stand for none there, so they are named as control
    // characters.
    const struct {
        std::string label;
        std::string problem;
    } cases[] = {
        {"Caf\xE9 \x80", "the label holds \"\xE2\x82\xAC\" (0x80 in Windows-1252), a character"},
        {"1\x96"
         "2",
         "the label holds \"\xE2\x80\x93\" (0x96 in Windows-1252)"},
        {"\x93Hall\x94", "the label holds \"\xE2\x80\x9C\" (0x93 in Windows-1252)"},
        {"\x9F", "the label holds \"\xC5\xB8\" (0x9F in Windows-1252)"},
        {"x\x81", "the label holds the control character 0x81"},
        {"\x9D", "the label holds the control character 0x9D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string problem = FirstProblem(kHeader + "91,Foyer\n92," + c.label + ",1\n");
        EXPECT_EQ(problem.rfind("row 3, column B: " + c.problem, 0), 0u) << problem;
    }
    // A byte from 0x80 to 0x9F on its own is not valid UTF-8, so each of these tables is taken as
    // 8-bit text.
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(FirstProblem(kHeader + "91," + std::string(1, static_cast<char>(byte)) + "\n")
                      .rfind("row 2, column B: the label holds ", 0),
                  0u);
    }
    // From 0xA0 up the two character sets agree, so these bytes are kept as they are.
    EXPECT_EQ(Read(kHeader + "91,\xA0\xBD\xFF,1\n").groups[0]->label, "\xA0\xBD\xFF");
}

// A label a spreadsheet would run as a formula goes out behind a text mark and comes back as
// it was, through the table and through the setup file's bytes.
TEST(SetupCsv, LabelsThatLookLikeFormulasAreWrittenAsText) {
    struct Case {
        std::string label;
        std::string cell; // as written
    };
    // The mark goes before a first character of =, +, -, @, tab or carriage return. A label that
    // already starts with an apostrophe gets one more, as the reader takes one off: without it
    // 'quoted would come back as quoted. Further in, as in A=1, these characters need nothing.
    const Case cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"\rCR", "\"'\rCR\""},
        {"'quoted", "''quoted"},
        {"''", "'''"},
        {"A=1", "A=1"},
        {" =1", " =1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CsvSetup setup;
        setup.groups[0] = CsvGroup{c.label, {1, 0, 0, 0, 0}};
        const std::string text = WriteSetupCsv(setup);
        // The 3 is for "91," and the 1 for the comma after the label, so the comparison ends
        // exactly where the label's cell does.
        EXPECT_EQ(text.substr(0, kHeader.size() + 3 + c.cell.size() + 1),
                  kHeader + "91," + c.cell + ",");
        EXPECT_EQ(Read(text), setup);

        CPxcconfigDoc doc;
        // An empty table fills the document with the values of a new setup, which the table can
        // carry; only the label then varies.
        NewSetupFromCsv(CsvSetup{}, doc);
        doc.m_labels[0] = c.label;
        CsvSetup table;
        CsvProblems problems;
        ASSERT_TRUE(ReadSetupCsv(WriteSetupCsv(CsvFromSetup(doc)), table, problems));
        CPxcconfigDoc back;
        NewSetupFromCsv(table, back);
        EXPECT_EQ(back.FileBytes(), doc.FileBytes());
    }
}

TEST(SetupCsvStores, SetupRoundTripsThroughItsTable) {
    CPxcconfigDoc setup;
    NewSetupFromCsv(CsvSetup{}, setup);
    setup.m_labels[2] = "Gym\xFC";
    setup.m_zoneGroups[2] = {71, 3, 0, 0, 9};
    // Flag 67 is zone 68, the last one, and the zone group above uses a splitter code and gaps, so
    // the ends of the ranges make the trip as well.
    setup.m_bgMusic[67] = 1;
    setup.m_settings[SLOT_SPLITTERS] = 4;
    // The round trip can be exact only if nothing is left out, so this is checked before the bytes
    // are compared.
    EXPECT_TRUE(CsvLeavesOut(setup).empty());

    CsvSetup table;
    CsvProblems problems;
    ASSERT_TRUE(ReadSetupCsv(WriteSetupCsv(CsvFromSetup(setup)), table, problems));
    CPxcconfigDoc back;
    NewSetupFromCsv(table, back);
    EXPECT_EQ(back.FileBytes(), setup.FileBytes());
}

TEST(SetupCsvStores, NamesWhatTheTableCannotCarry) {
    CPxcconfigDoc setup;
    NewSetupFromCsv(CsvSetup{}, setup);
    setup.m_labels[12] = "spare";
    setup.m_settings[SLOT_TRACE_FLAGS] = 3;
    setup.m_settings[SLOT_VERSION_MINOR] = 7;
    setup.m_bgMusic[4] = 2;
    // Entries 68 to 79 are new and have no zone in the table. With the flag of value 2 at index 4
    // that makes 13 positions, named from 1: eight are listed and "5 more" stands for the rest.
    setup.m_bgMusic.resize(80, 1);
    // A code beyond the five zone columns of the row; index 1 is reported by its group number, 92.
    setup.m_zoneGroups[1].push_back(9);
    EXPECT_EQ(CsvLeavesOut(setup),
              (std::vector<std::string>{
                  "background-music flags at 5, 69, 70, 71, 72, 73, 74, 75 and 5 more",
                  "labels at 12", "setting slots at 2, 23", "zone groups at 92"}));

    CPxcconfigDoc empty; // an empty file: nothing set, no splitters
    const std::vector<std::string> refused = CsvLeavesOut(empty);
    ASSERT_FALSE(refused.empty());
    // The header is row 1, groups 91 to 99 take rows 2 to 10, "setting,value" row 11 and the audio
    // class row 12, so the splitters are in row 13, where 0 is refused.
    EXPECT_EQ(refused.front().rfind("a value the table refuses: row 13, column B: \"0\"", 0), 0u)
        << refused.front();
}

TEST(SetupCsvStores, TableReplacesOnlyWhatItGives) {
    CPxcconfigDoc setup;
    setup.m_labels[1] = "kept";
    setup.m_settings[SLOT_SILENCE_TIMEOUT] = 12;
    setup.m_bgMusic[0] = 1;
    PutCsv(Read(kHeader + "91,new,5\nsetting,value\nbackground music,2\n"), setup);
    EXPECT_EQ(setup.m_labels[0], "new");
    EXPECT_EQ(setup.m_zoneGroups[0][0], 5);
    EXPECT_EQ(setup.m_labels[1], "kept");
    EXPECT_EQ(setup.m_settings[SLOT_SILENCE_TIMEOUT], 12);
    // The list replaces the flags as a whole: zone 1 was on and is not in "2", so it is turned
    // off.
    EXPECT_EQ(setup.m_bgMusic[0], 0);
    EXPECT_EQ(setup.m_bgMusic[1], 1);
}

} // namespace
