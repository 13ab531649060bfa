/*
 * Builds installation reports from a setup document and controller facts, flattens them to text
 * and looks for expected lines in it. The fixture supplies the setup, a fixed report time and the
 * UTC time zone, so every date in the expected text is a constant. Most tests alter the setup
 * through its setters, or fill it from the example site, then search the text; facts are passed in
 * only where a test concerns what a controller reported or was sent. Searching for whole lines,
 * mostly with their line ends, pins each value while leaving the report free to gain other rows.
 */
#include "InstallationReport.h"
#include "ExampleSetup.h"

#include "ConfigSettings.h"
#include "ControllerFacts.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The report's rows as "caption | value | ..." lines under their section's title.
std::string Flatten(const InstallationReport& report) {
    std::string text = report.title + "\n";
    for (const ReportSection& section : report.sections) {
        text += "# " + section.title + "\n";
        for (const auto& row : section.rows) {
            // The separator goes before each cell but the first, so a row of one cell has none and
            // a row of three reads "91 | Lobby | 1, 2, 3, 4".
            for (std::size_t i = 0; i < row.size(); ++i)
                text += (i ? " | " : "") + row[i].text;
            text += "\n";
        }
    }
    return text;
}

class InstallationReportTest : public ::testing::Test {
protected:
    // The time zone belongs to the whole process, so it is set before a test builds its first
    // report.
    void SetUp() override {
        // Report times are local times; these tests read them in UTC.
        setenv("TZ", "UTC", 1);
        // The C library may go on using a zone it read earlier; tzset makes it take up the new TZ
        // before any time is converted.
        tzset();
    }
    // 1700000000 is 14 November 2023, 22:13:20 UTC, which the report shows without its seconds.
    // The default facts are empty, so a call without arguments gives the report of a setup whose
    // controller has told nothing.
    std::string Report(const CControllerFacts& facts = CControllerFacts()) {
        return Flatten(BuildInstallationReport(doc, facts, 1700000000));
    }
    // GoogleTest constructs the fixture anew for each test, so no setter call carries over from
    // one test to the next.
    CPxcconfigDoc doc;
};

// Group rows list their codes one by one in stored order (1, 2, 3, 4 or 11, 12, 8), while the
// music zones are shortened to runs (1 to 4). Five splitters of 4 zones give zones 1 to 20. The
// byte \xE9 is a Latin-1 letter and has to come through unchanged.
TEST_F(InstallationReportTest, HoldsEverySettingLabelAndCode) {
    FillExampleSetup(doc);
    const std::string report = Report();
    for (const char* line : {
             "Setup name | harbour-office\n",
             "File | not saved yet (/srv/sites/harbour-office.pxc)\n",
             "Report date | 14 November 2023, 22:13\n",
             "Audio class of wiring | CLASS_B, 4 zones per splitter\n",
             "Number of splitters | 5: splitter codes 71 to 75, zones 1 to 20\n",
             "Zone paging | ENABLED\n",
             "Silence detection timeout | 12 seconds\n",
             "Maximum paging duration | 5 minutes, in force\n",
             "91 | Lobby | 1, 2, 3, 4\n",
             "93 | Caf\xE9 Nord | 9, 10\n",
             "97 | Workshop and the long corridor behind the loading bays, past the stores, up to "
             "the fire door of the north yard | 11, 12, 8\n",
             "98 | Yard & Gate <east> | 73 (all zones of splitter 3)\n",
             "99 | All floors | 71 (all zones of splitter 1), 72 (all zones of splitter 2), 73 "
             "(all "
             "zones of splitter 3), 74 (all zones of splitter 4), 75 (all zones of splitter 5)\n",
             "Zones | 1 to 4, 9, 13 to 16\n",
         })
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
    // Nothing was learned from a controller.
    EXPECT_EQ(report.find("Firmware"), std::string::npos);
}

// Audio class 0 has 2 zones per splitter, so 2 splitters make zones 1 to 4 and splitter codes 71
// and 72. Code 4 is the last zone inside and 5 the first outside; 72 is the last splitter inside
// and 73 the first outside. 88 is neither a zone nor a splitter code and gets the plain remark.
// Values out of range are shown with the remark, not dropped or corrected.
TEST_F(InstallationReportTest, CodesAndValuesOutsideTheInstallationAreNamed) {
    doc.SetSplitterCount(2);
    doc.SetAudioClass(0);
    doc.SetZoneCode(0, 0, 4);
    doc.SetZoneCode(0, 1, 5);
    doc.SetZoneCode(0, 2, 72);
    doc.SetZoneCode(0, 3, 73);
    doc.SetZoneCode(0, 4, 88);
    doc.SetSilenceTimeout(45);
    doc.SetMaxPagingDuration(0);
    doc.SetZonePaging(1);
    doc.SetBgMusicZone(10, 1); // zone 11: not in a 4-zone installation
    const std::string report = Report();
    for (const char* line : {
             "91 | (no label) | 4, 5 (not in this installation), 72 (all zones of splitter 2), 73 "
             "(all zones of splitter 3, not in this installation), 88 (not in this installation)\n",
             "92 | (no label) | none\n",
             "Number of splitters | 2: splitter codes 71 and 72, zones 1 to 4\n",
             "Zone paging | DISABLED: all-call paging only\n",
             "Silence detection timeout | 45 seconds (outside 3 to 30)\n",
             "Maximum paging duration | not set, not in force\n",
             "Zones | none\n",
             "Setup name | Paxmere2\n",
             "File | not saved yet\n",
         })
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
}

// The file row names a file only once it holds the setup: a name the wizard gave is not one yet.
TEST_F(InstallationReportTest, TheFileRowNamesAFileOnlyOnceTheSetupIsInIt) {
    TempFolder folder;
    const std::string saved = folder.PathOf("harbour-office.pxc");
    // This path is given to the setup as a name but no file is written there, which is the state
    // the bracketed form of the row stands for.
    const std::string named = folder.PathOf("south-wing.pxc");
    EXPECT_NE(Report().find("File | not saved yet\n"), std::string::npos);
    doc.SetPathName(named, false);
    EXPECT_NE(Report().find("File | not saved yet (" + named + ")\n"), std::string::npos);
    // The save comes before the name is set to the same path: the row drops "not saved yet"
    // because the setup is known to be in that file, not because it has a path.
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    doc.SetPathName(saved, false);
    EXPECT_NE(Report().find("File | " + saved + "\n"), std::string::npos);
    // Undo of the wizard's name gives back the file it was read from or saved to.
    doc.SetPathName(named, false);
    // No second save is needed here; the setup still knows which file holds it after its name went
    // elsewhere and came back.
    doc.SetPathName(saved, false);
    EXPECT_NE(Report().find("File | " + saved + "\n"), std::string::npos);
    CPxcconfigDoc read;
    std::string failure;
    // Reading a file counts like saving to it: once the name is the path that was read, the setup
    // has its file.
    ASSERT_TRUE(read.ReadFile(saved, failure)) << failure;
    read.SetPathName(saved, false);
    EXPECT_TRUE(read.HasFile());
}

// Counts outside 1 to 17 are printed as stored, without codes or zones, and all but 0 with the
// permitted range. One splitter takes the singular "splitter code 71". With an unknown audio class
// the zones per splitter are unknown too, so the row for 3 splitters ends after codes 71 to 73.
TEST_F(InstallationReportTest, SizesNoInstallationHas) {
    const struct {
        int splitters;
        int audioClass;
        const char* lines;
    } cases[] = {
        {0, 1, "Number of splitters | 0\n"},
        {1, 1, "Number of splitters | 1: splitter code 71, zones 1 to 4\n"},
        {18, 1, "Number of splitters | 18 (an installation has 1 to 17)\n"},
        {-1, 0, "Number of splitters | -1 (an installation has 1 to 17)\n"},
        {3, 5, "Audio class of wiring | unknown (code 5)\n"},
        {3, 5, "Number of splitters | 3: splitter codes 71 to 73\n"},
    };
    // The cases share one setup, so each sets both values and inherits nothing from the case
    // before.
    for (const auto& c : cases) {
        doc.SetSplitterCount(c.splitters);
        doc.SetAudioClass(c.audioClass);
        const std::string report = Report();
        EXPECT_NE(report.find(c.lines), std::string::npos) << c.lines << "\nin\n" << report;
    }
}

TEST_F(InstallationReportTest, WhatTheControllerSaid) {
    FillExampleSetup(doc);
    CControllerFacts facts;
    FillExampleFacts(facts);
    const std::string report = Report(facts);
    // Several entries span rows and even section titles, so they also fix the order in which these
    // follow each other. The last entry stops inside its row: only the start of the fingerprint is
    // compared.
    for (const char* line : {
             "# Firmware versions\nRead | 14 November 2023, 22:13\nZone Controller | 02.05\n"
             "Splitter 1 | 01.03\n",
             "# Splitter serial numbers\nRead | 14 November 2023, 22:14\n"
             "Splitter 1 | 123456-AB-42\nSplitter 2 | not valid\n",
             "# Splitter status\nRead | 14 November 2023, 22:15\n"
             "Splitter 1 | Zone 1: NORMAL, Zone 2: MINOR SHORT, Zone 3: OPEN, Zone 4: NORMAL\n"
             "Splitter 2 | The Zone Controller could not reach this splitter.\n",
             "# Programming\nSend Configuration | 14 November 2023, 22:16 | Zone Controller was "
             "successfully programmed.\n# Backup before the last programming\nFile | none was "
             "made\n",
             // Which controller: its firmware and its splitters' serial numbers in order.
             "# Zone Controller\nFirmware | 02.05\nIdentity | controller 02.05, splitters "
             "123456-AB-42, Invalid\nFingerprint | 123456-AB-42_",
         })
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
    // The name given to the controller comes first.
    const std::string named =
        Flatten(BuildInstallationReport(doc, facts, 1700000000, "North w\xEFng"));
    EXPECT_NE(named.find("# Zone Controller\nName | North w\xEFng\nFirmware | 02.05\n"),
              std::string::npos)
        << named;
}

// The verdict is of the configuration sent: once the setup holds another, the report says so.
TEST_F(InstallationReportTest, AVerdictOnASetupChangedSinceSaysSo) {
    FillExampleSetup(doc);
    CControllerFacts facts;
    // The settings sent have to be noted for the report to have something to compare the setup
    // with; RecordSend by itself passes only the outcome.
    facts.NoteSending(SettingsFromSetup(doc));
    facts.RecordSend("Send and Verify", true,
                     "Verified: the Zone Controller holds the configuration sent.", 1700000160);
    const std::string verified = "Send and Verify | 14 November 2023, 22:16 | Verified: the Zone "
                                 "Controller holds the configuration sent.";
    EXPECT_NE(Report(facts).find(verified + "\n"), std::string::npos) << Report(facts);
    doc.SetSilenceTimeout(doc.GetSilenceTimeout() + 1);
    EXPECT_NE(Report(facts).find(verified + " (not verified since the last change)\n"),
              std::string::npos)
        << Report(facts);
    // A label is no part of what the controller holds.
    doc.SetSilenceTimeout(doc.GetSilenceTimeout() - 1);
    // With the timeout back at its sent value the remark is gone, although the setup was edited
    // twice: the comparison is by value and does not count edits.
    doc.SetGroupLabel("Renamed", 0);
    EXPECT_NE(Report(facts).find(verified + "\n"), std::string::npos) << Report(facts);
}

TEST_F(InstallationReportTest, NamesTheBackupTakenBeforeTheLastProgramming) {
    FillExampleSetup(doc);
    CControllerFacts facts;
    // The last argument is the path of the backup file; without it the report says that none was
    // made.
    facts.RecordSend("Send and Verify", true, "verified", 1700000180,
                     "/home/installer/.local/share/pxcconfig/backups/site/2023-11-14_22-16-00.pxc");
    const std::string report = Report(facts);
    EXPECT_NE(report.find("# Backup before the last programming\nFile | "
                          "/home/installer/.local/share/pxcconfig/backups/site/"
                          "2023-11-14_22-16-00.pxc\n"),
              std::string::npos)
        << report;
    // Nothing was read from the controller: there is no controller to name.
    EXPECT_EQ(report.find("# Zone Controller\n"), std::string::npos) << report;
}

// A label of any length the setup file holds gives a row of bounded length, and a shortened
// one says so.
TEST_F(InstallationReportTest, LongLabelsAreShortenedAndSaySo) {
    // 15u << 20 is 15 * 1048576 = 15728640 characters, the number the shortened row has to name.
    const std::string longest(15u << 20, 'x');
    const struct {
        std::string label;
        std::string shown;
    } cases[] = {
        {std::string(kMostReportLabelChars, 'a'), std::string(kMostReportLabelChars, 'a')},
        {std::string(kMostReportLabelChars + 1, 'b'),
         std::string(kMostReportLabelChars, 'b') + "... (shortened from " +
             std::to_string(kMostReportLabelChars + 1) + " characters)"},
        {longest,
         std::string(kMostReportLabelChars, 'x') + "... (shortened from 15728640 characters)"},
    };
    // The first two cases sit on either side of the limit: a label of exactly
    // kMostReportLabelChars stays whole, and one character more is cut and gets the remark. Index
    // 3 is group 94.
    for (const auto& c : cases) {
        doc.SetGroupLabel(c.label, 3);
        const std::string report = Report();
        EXPECT_NE(report.find("94 | " + c.shown + " | none\n"), std::string::npos)
            << c.label.size();
        // 2048 characters are the allowance for everything in the report but this one label.
        EXPECT_LT(report.size(), kMostReportLabelChars + 2048);
    }
}

// A run of two stays a list, as "1 to 2" would save nothing. In the fifth case 1 to 4 and 9 to 12
// are joined while the 7 between them stands alone; an empty list gives an empty text.
TEST(NumberRuns, ShortensRunsOfThreeOrMore) {
    const struct {
        std::vector<int> numbers;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{5}, "5"},
        {{1, 2}, "1, 2"},
        {{1, 2, 3}, "1 to 3"},
        {{1, 2, 3, 4, 7, 9, 10, 11, 12}, "1 to 4, 7, 9 to 12"},
        {{1, 3, 5, 6}, "1, 3, 5, 6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberRuns(c.numbers), c.text);
}

} // namespace
