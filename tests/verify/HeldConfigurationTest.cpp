/*
 * Checks how a controller's answer about its configuration is put into words, compared with what
 * was expected and turned into a backup file. Response builds the answer with fields that a test
 * may alter, and Decode passes it through the decoder to the functions under test. A value that is
 * refused or left out must be named; in a backup the open setup's value takes its place. The file
 * tests write to the temporary folder and remove their file once done.
 */
#include <gtest/gtest.h>

#include "ConfigResponseBody.h"
#include "HeldConfiguration.h"
#include "ProtocolCodes.h"
#include "SetupBackups.h"
#include "pxcconfigDoc.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

ControllerConfiguration Decode(const Response& response) {
    Bytes block = response.Body();
    // The body comes without the length byte that stands first in a block, so it is put in front
    // and counts the bytes after itself. The body must not exceed 255 bytes, or the cast would cut
    // the count.
    block.insert(block.begin(), static_cast<std::uint8_t>(block.size()));
    const std::optional<ControllerConfiguration> held =
        DecodeConfigurationResponse(LinkMessageView{block.data()});
    EXPECT_TRUE(held.has_value());
    // EXPECT_TRUE records a failure but does not leave the function, so a failed decode returns an
    // empty configuration instead of reading an empty optional.
    return held.value_or(ControllerConfiguration{});
}

// What the preset response holds, as settings.
ConfigSettings Expected() {
    return SettingsFromConfiguration(Decode(Response()), ConfigSettings{});
}

} // namespace

TEST(HeldConfiguration, StatusesSayWhetherTheAnswerCarriesAConfigurationAndInWhatWords) {
    // A mismatch or an invalid single value still comes with a configuration, so carries is true
    // for those. ZC_SHORT_CIRCUIT has no sentence of its own and is shown by name and number; 200
    // has no name either and is called unknown.
    const struct {
        int status;
        bool carries;
        const char* words;
    } cases[] = {
        {ZC_OK, true, "The Zone Controller holds a configuration."},
        {ZC_NO_DEVICES, true, "The Zone Controller detected no splitters."},
        {ZC_CLASS_MISMATCH, true,
         "The Zone Controller detected an audio class of wiring mismatch with its "
         "configuration."},
        {ZC_NUM_DEVICES_MISMATCH, true,
         "The Zone Controller detected a number of splitters mismatch with its configuration."},
        {ZC_SYS_CFG_PROB, true,
         "The Zone Controller detected an audio class of wiring and number of splitters "
         "mismatch with its configuration."},
        {ZC_NOT_PROGRAMMED, false, "The Zone Controller was never programmed."},
        {ZC_SILENCE_TMOUT_PRB, true,
         "The Zone Controller holds an invalid silence detection timeout."},
        {ZC_ZONE_PMODE_PRB, true, "The Zone Controller holds an invalid zone paging mode."},
        {ZC_MAX_PAGING_DURATION_PRB, true,
         "The Zone Controller holds an invalid maximum paging duration."},
        {ZC_BAD_DATA, false, "The Zone Controller received bad data."},
        {ZC_FLASH_READ_FAILED, false,
         "The Zone Controller failed to read its stored configuration."},
        {ZC_SHORT_CIRCUIT, false,
         "The Zone Controller answered with the status ZC_SHORT_CIRCUIT (6)."},
        {200, false, "The Zone Controller answered with an unknown status (200)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CarriesConfiguration(c.status), c.carries) << c.status;
        EXPECT_EQ(ConfigStatusWords(c.status), c.words) << c.status;
    }
}

TEST(HeldConfiguration, NeverProgrammedIsStatus12OrABlankControllerWithoutSplitters) {
    // ZC_NOT_PROGRAMMED is enough by itself. ZC_NO_DEVICES also needs class 255 and no splitters:
    // the third and fourth cases each lack one of these, and the last has both but with ZC_OK.
    const struct {
        std::uint8_t status;
        std::uint8_t audioClass;
        std::uint8_t splitters;
        bool never;
    } cases[] = {{ZC_NOT_PROGRAMMED, 1, 2, true},
                 {ZC_NO_DEVICES, 255, 0, true},
                 {ZC_NO_DEVICES, 1, 0, false},
                 {ZC_NO_DEVICES, 255, 2, false},
                 {ZC_OK, 255, 0, false}};
    for (const auto& c : cases) {
        Response response;
        response.status = c.status;
        response.audioClass = c.audioClass;
        response.splitters = c.splitters;
        EXPECT_EQ(IsNeverProgrammed(Decode(response)), c.never)
            << int(c.status) << " " << int(c.audioClass) << " " << int(c.splitters);
    }
}

TEST(HeldConfiguration, WhatTheAnswerRefusesOrLeavesOutIsNamedNotTakenAsExpected) {
    EXPECT_TRUE(CompareWithHeld(Expected(), 8, Decode(Response())).Matches());

    Response refused;
    refused.options[1] = 2; // silence timeout out of 3..30
    const HeldComparison withRefusal = CompareWithHeld(Expected(), 8, Decode(refused));
    // A refused value gives nothing to compare, so it is not listed as a difference but as
    // unreadable. Matches() must look at both lists, or this answer would pass as equal.
    EXPECT_TRUE(withRefusal.differences.empty());
    EXPECT_EQ(withRefusal.unreadable,
              std::vector<std::string>{
                  "Get Configuration Result: Error. Received an invalid Silence Detection "
                  "Timeout: 2."});
    EXPECT_FALSE(withRefusal.Matches());

    // Code 70 is passed over: group 99's last component is never filled.
    Response shortGroup;
    // A group's record is 6 bytes and group 99 is the ninth, so 8 * 6 + 5 = 53 is the last byte of
    // its record.
    shortGroup.groups[8 * 6 + 5] = 70;
    const HeldComparison missing = CompareWithHeld(Expected(), 8, Decode(shortGroup));
    EXPECT_EQ(
        missing.unreadable,
        std::vector<std::string>{"Group 99, zone 5: missing from the Zone Controller's answer"});

    Response different;
    // Option 3 is the maximum paging duration. The preset is 5 and 6 can be held, so this is a
    // real difference and not an unreadable value.
    different.options[3] = 6;
    const HeldComparison held = CompareWithHeld(Expected(), 8, Decode(different));
    ASSERT_EQ(held.differences.size(), 1u);
    EXPECT_EQ(DifferenceLine(held.differences[0], "sent", "held"),
              "Maximum paging duration: sent 5 minutes, held 6 minutes");
}

TEST(SetupBackupFile, HoldsTheControllersValuesWithTheOpenSetupsLabels) {
    CPxcconfigDoc open;
    open.SetGroupLabel("Lobby", 0);
    open.SetGroupLabel("Kitchen", 8);
    // Differs from the 10 in the answer, so the check below shows that the held value wins over
    // the open setup's where it is readable.
    open.SetSilenceTimeout(25);
    open.m_settings[SLOT_TRACE_FLAGS] = 0x21;
    Response response;
    response.options[3] = 99; // refused: the open setup's duration stays
    open.SetMaxPagingDuration(7);
    const Bytes bytes = BackupFileBytes(open, Decode(response));

    const std::string path =
        (std::filesystem::temp_directory_path() / "pxc-backup-file-test.pxc").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // OnOpenDocument reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    CPxcconfigDoc backup;
    ASSERT_TRUE(backup.OnOpenDocument(path));
    EXPECT_EQ(backup.GetGroupLabel(0), "Lobby");
    EXPECT_EQ(backup.GetGroupLabel(8), "Kitchen");
    EXPECT_EQ(backup.m_settings[SLOT_TRACE_FLAGS], 0x21);
    EXPECT_EQ(backup.m_settings[SLOT_VERSION_MAJOR], 2);
    EXPECT_EQ(backup.GetSilenceTimeout(), 10);
    // A value no setup may hold is the open setup's, and is named as replaced.
    EXPECT_EQ(backup.GetMaxPagingDuration(), 7);
    EXPECT_EQ(BackupGaps(Decode(response)),
              std::vector<std::string>{"Maximum paging duration (held 99)"});
    ConfigSettings read;
    std::string reason;
    ASSERT_TRUE(ReadSetupFileSettings(path, read, reason)) << reason;
    // The second way of reading the file must give the same values: those of the answer, except
    // for the refused duration. Expected() starts from empty settings, so the labels take no part
    // in this comparison.
    ConfigSettings expected = Expected();
    expected.maxPagingDuration = 7;
    EXPECT_EQ(read, expected);
    std::remove(path.c_str());
}

// "backed up as it is" only when it is: every field the backup holds the open setup's value
// for is named with what the controller held.
TEST(SetupBackupFile, WhatABackupCannotKeepIsNamed) {
    const char* const kSilence = "The Zone Controller holds an invalid silence detection timeout.";
    const char* const kInPlace = "Its configuration is backed up with the open setup's values in "
                                 "place of: ";
    struct Case {
        std::uint8_t status;
        Bytes music;
        Bytes options;
        std::uint8_t group99Last; // the last byte of group 99's record
        std::string words;
    };
    // Byte 0 is zone paging, byte 1 the silence timeout and byte 3 the maximum paging duration;
    // the cases below change these to 2, 50 and 99 to have them refused.
    const Bytes options = {0, 10, 1, 5};
    // ZC_OK with nothing replaced gives no words at all. Another status puts its sentence first,
    // followed by "as it is" or by the list of replaced values; with ZC_OK that list stands alone.
    // Several values are separated by semicolons, each with what the controller held or why it has
    // no place.
    const Case cases[] = {
        {ZC_OK, {5}, options, 0, ""},
        {ZC_CLASS_MISMATCH,
         {5},
         options,
         0,
         "The Zone Controller detected an audio class of wiring mismatch with its "
         "configuration. Its configuration is backed up as it is."},
        {ZC_SILENCE_TMOUT_PRB,
         {5},
         {0, 50, 1, 5},
         0,
         std::string(kSilence) + " " + kInPlace + "Silence detection timeout (held 50)."},
        {ZC_OK,
         {5, 70},
         {2, 10, 1, 99},
         0,
         std::string(kInPlace) + "Background music zone 70 (no such zone); Zone paging (held "
                                 "2); Maximum paging duration (held 99)."},
        // Code 70 is passed over: group 99's last component stays the open setup's.
        {ZC_OK,
         {5},
         options,
         70,
         std::string(kInPlace) + "Group 99, zone 5 (left out of the answer)."},
    };
    for (const Case& c : cases) {
        Response response;
        response.status = c.status;
        response.music = c.music;
        response.options = c.options;
        response.groups[8 * 6 + 5] = c.group99Last;
        EXPECT_EQ(BackupWords(Decode(response)), c.words);
    }
}

TEST(SetupBackupFile, AFileThatCannotBeReadGivesItsReason) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "pxc-backup-cut-test.pxc").string();
    std::ofstream(path, std::ios::binary) << "D";
    ConfigSettings settings;
    // Set beforehand to show that a failed read leaves the caller's settings as they were.
    settings.splitters = 3;
    std::string reason;
    EXPECT_FALSE(ReadSetupFileSettings(path, settings, reason));
    EXPECT_NE(reason.find("ends early"), std::string::npos) << reason;
    EXPECT_EQ(settings.splitters, 3);
    // The window opens an empty file as a setup with nothing set; as a backup it holds nothing.
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    EXPECT_FALSE(ReadSetupFileSettings(path, settings, reason));
    EXPECT_EQ(reason, "it is empty");
    std::remove(path.c_str());
    // The file has just been removed, so this is the third kind of failure after a cut file and an
    // empty one: there is nothing to open.
    EXPECT_FALSE(ReadSetupFileSettings(path, settings, reason));
    EXPECT_FALSE(reason.empty());
}
