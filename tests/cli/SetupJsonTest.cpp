/*
 * Takes setups from their binary form to JSON text and back and expects the same bytes, then feeds
 * edited JSON to the reader and expects an exact reason for each refusal. Bytes are compared
 * rather than fields, so a change to anything Serialize writes shows up. The refusal cases replace
 * pieces of the text that WriteJson produces, so they depend on its exact spacing and member
 * order.
 */
#include "SetupJson.h"
#include "BuildPaths.h"
#include "Json.h"
#include "SetupArchive.h"
#include "SetupStore.h"
#include "pxcconfigDoc.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

std::vector<std::uint8_t> PxcBytes(CPxcconfigDoc& doc) {
    std::vector<std::uint8_t> bytes;
    CSetupArchive archive(bytes);
    doc.Serialize(archive);
    return bytes;
}

// Both stages report through reason: text that is not JSON stops at the parser's message and never
// reaches doc, while JSON of the wrong shape gets its message from SetupFromJson.
bool FromText(const std::string& text, CPxcconfigDoc& doc, std::string* reason) {
    JsonValue json;
    JsonError error;
    if (!ParseJson(text, &json, &error)) {
        *reason = error.Text();
        return false;
    }
    return SetupFromJson(json, doc, reason);
}

// Through the JSON text and back: the bytes of the .pxc file again.
std::vector<std::uint8_t> RoundTrip(CPxcconfigDoc& doc) {
    // A fresh document, so a value the JSON leaves out stays at its default and can show as a
    // difference in the bytes.
    CPxcconfigDoc back;
    std::string reason;
    EXPECT_TRUE(FromText(WriteJson(SetupToJson(doc)), back, &reason)) << reason;
    return PxcBytes(back);
}

// A setup with every oddity a file can hold: labels of every byte, a label longer than a
// one-byte length, stores longer than a setup's, flags and slots the program never writes.
CPxcconfigDoc& Odd(CPxcconfigDoc& doc) {
    for (int byte = 0; byte < 256; ++byte)
        doc.m_labels[static_cast<std::size_t>(byte % 9)] += static_cast<char>(byte);
    // 302 characters, past the 255 that one byte can count, with a quote and a backslash that JSON
    // text has to escape.
    doc.m_labels[4] = std::string(300, '\xE9') + '"' + '\\';
    // Must come before the write to 29. The empty labels in between have to come back too.
    doc.m_labels.resize(30);
    doc.m_labels[12] = "unused \x01";
    doc.m_labels[29] = "last";
    doc.m_settings.resize(30, 0);
    doc.m_settings[SLOT_AUDIO_CLASS] = 1;
    doc.m_settings[SLOT_SPLITTERS] = -7;
    doc.m_settings[SLOT_TRACE_FLAGS] = 0x55;
    // The two ends of the 32-bit range, in positions that JSON carries under otherSettings by
    // number.
    doc.m_settings[7] = INT32_MIN;
    doc.m_settings[27] = INT32_MAX;
    doc.m_settings[SLOT_VERSION_MAJOR] = 2;
    // Indexes count from 0 and zones from 1, so these are zones 1, 3 and 68. Zone 3 holds 2, which
    // a plain list of zones cannot express, so it travels by position.
    doc.m_bgMusic[0] = 1;
    doc.m_bgMusic[2] = 2;
    doc.m_bgMusic[67] = 1;
    doc.m_bgMusic.resize(71, 0);
    doc.m_bgMusic[70] = 9;
    doc.m_zoneGroups[3] = {255, 0, 71, 87, 1, 2, 3};
    return doc;
}

TEST(SetupJson, PxcToJsonToPxcGivesTheSameBytes) {
    CPxcconfigDoc empty;
    const std::vector<std::uint8_t> plain = PxcBytes(empty);
    EXPECT_EQ(RoundTrip(empty), plain);
    CPxcconfigDoc doc;
    const std::vector<std::uint8_t> odd = PxcBytes(Odd(doc));
    EXPECT_EQ(RoundTrip(doc), odd);
}

TEST(SetupJson, EveryFileOfTheCorpusThatReadsComesBackWhole) {
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("fuzz/corpus/setup"))) {
        CPxcconfigDoc doc;
        std::string error;
        bool canonical = false;
        // A corpus file that does not load is passed over, not failed; the count at the end keeps
        // the test from passing when hardly any were read.
        if (!LoadSetup(entry.path().string(), doc, &error, &canonical))
            continue;
        ++read;
        const std::vector<std::uint8_t> bytes = PxcBytes(doc);
        EXPECT_EQ(RoundTrip(doc), bytes) << entry.path();
        // Only a file that LoadSetup reports as canonical is expected to match its own bytes; the
        // others need only agree with what Serialize writes for them.
        if (canonical) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(bytes, file) << entry.path();
        }
    }
    EXPECT_GE(read, 4);
}

TEST(SetupJson, NamesAndListsAreReadable) {
    CPxcconfigDoc doc;
    doc.SetGroupLabel("Caf\xE9", 0);
    // Index 4 appears in the JSON as zone 5 and index 9 as zone 10; likewise group index 0 appears
    // as 91.
    doc.SetBgMusicZone(4, 1);
    doc.SetBgMusicZone(9, 1);
    const std::string text = WriteJson(SetupToJson(doc));
    EXPECT_NE(text.find("\"backgroundMusic\": [5, 10]"), std::string::npos) << text;
    EXPECT_NE(text.find("{\"group\": 91, \"label\": \"Caf\\u00e9\", \"zones\": [0, 0, 0, 0, 0]}"),
              std::string::npos)
        << text;
    // Members whose names start with "other" carry values that have no place in the named ones, so
    // an ordinary setup shows none.
    EXPECT_EQ(text.find("other"), std::string::npos) << text;
}

// A setup document as a person or a script may have left it: each is refused with the member
// and the reason, and the setup stays as it was.
TEST(SetupJson, DamagedSetupDocumentsAreRefusedByMember) {
    CPxcconfigDoc plain;
    const std::string valid = WriteJson(SetupToJson(plain));
    // Swaps the first match in a copy of the valid text. Without a match the expectation names the
    // missing piece, so a changed JSON layout is not mistaken for a changed reader.
    const auto with = [&valid](const std::string& from, const std::string& to) {
        std::string text = valid;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string lastGroup = "{\"group\": 99, \"label\": \"\", \"zones\": [0, 0, 0, 0, 0]}";
    const std::string tail = "\"versionMinor\": 0";
    // Reasons are compared in full. Some turn on a narrow point: 2147483648 is one above the
    // 32-bit maximum, 1e1 is refused although it equals ten, and the ninth group must be 91 + 8 =
    // 99, hence the range 99 to 99. Position 25 is refused without 24, since the positions past
    // the named ones may have no gap.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"[]", "the document: must be a JSON object"},
        {"{}", "kind: missing"},
        {with("\"pxcctl/2\"", "\"pxcctl/3\""), "schema: must be \"pxcctl/2\" (or \"pxcctl/1\")"},
        {with("\"pxcctl/2\"", "\"pxcctl/0\""), "schema: must be \"pxcctl/2\" (or \"pxcctl/1\")"},
        {with("\"setup\"", "\"ports\""), "kind: must be \"setup\" (this document is not a setup)"},
        {with("\"splitters\": 0,", ""), "splitters: missing"},
        {with("\"splitters\": 0", "\"splitters\": 1.5"), "splitters: must be a whole number"},
        {with("\"splitters\": 0", "\"splitters\": \"2\""), "splitters: must be a whole number"},
        {with("\"splitters\": 0", "\"splitters\": 2147483648"),
         "splitters: must lie within -2147483648 to 2147483647"},
        {with("\"splitters\": 0", "\"splitters\": 1e1"), "splitters: must be a whole number"},
        {with(tail, tail + ", \"splitter\": 2"), "splitter: is not a member of a setup"},
        {with("\"backgroundMusic\": []", "\"backgroundMusic\": {}"),
         "backgroundMusic: must be a list of zone numbers"},
        {with("\"backgroundMusic\": []", "\"backgroundMusic\": [0]"),
         "backgroundMusic[0]: must lie within 1 to 68"},
        {with("\"backgroundMusic\": []", "\"backgroundMusic\": [69]"),
         "backgroundMusic[0]: must lie within 1 to 68"},
        {with("\"backgroundMusic\": []", "\"backgroundMusic\": [3, 3]"),
         "backgroundMusic[1]: zone 3 is listed twice"},
        {with(",\n    " + lastGroup, ""), "groups: must be a list of the 9 groups, 91 to 99"},
        {with("\"group\": 99", "\"group\": 98"), "groups[8].group: must lie within 99 to 99"},
        {with(lastGroup, "[]"), "groups[8]: must be an object"},
        {with(lastGroup, "{\"group\": 99, \"zones\": [0, 0, 0, 0, 0]}"),
         "groups[8]: needs group, label and zones"},
        {with(lastGroup, "{\"group\": 99, \"label\": \"\", \"zones\": [0, 0, 0, 0, 0], \"x\": 1}"),
         "groups[8].x: is not a member of a group"},
        {with(lastGroup, "{\"group\": 99, \"label\": \"\", \"zones\": [0, 0, 0, 0]}"),
         "groups[8].zones: must be a list of at least 5 zone codes"},
        {with(lastGroup, "{\"group\": 99, \"label\": \"\", \"zones\": [0, 0, 256, 0, 0]}"),
         "groups[8].zones[2]: must lie within 0 to 255"},
        {with(lastGroup, "{\"group\": 99, \"label\": 5, \"zones\": [0, 0, 0, 0, 0]}"),
         "groups[8].label: must be a string"},
        {with(lastGroup, "{\"group\": 99, \"label\": \"\\u0100\", \"zones\": [0, 0, 0, 0, 0]}"),
         "groups[8].label: holds a character above U+00FF, which a label cannot hold"},
        {with(tail, tail + ", \"otherSettings\": []"), "otherSettings: must be an object"},
        {with(tail, tail + ", \"otherSettings\": {\"1\": 5}"),
         "otherSettings.1: has a name of its own in the setup; give it there"},
        {with(tail, tail + ", \"otherSettings\": {\"07\": 5}"),
         "otherSettings.07: is not a position (a whole number from 0, no leading zeros)"},
        {with(tail, tail + ", \"otherSettings\": {\"-1\": 5}"),
         "otherSettings.-1: is not a position (a whole number from 0, no leading zeros)"},
        {with(tail, tail + ", \"otherSettings\": {\"25\": 5}"),
         "otherSettings.25: is given, but 24 is not (every position from 24 on must be listed)"},
        {with(tail, tail + ", \"otherSettings\": {\"999999999\": 5}"),
         "otherSettings.999999999: is given, but 24 is not (every position from 24 on must be "
         "listed)"},
        {with(tail, tail + ", \"otherSettings\": {\"7\": 1.5}"),
         "otherSettings.7: must be a whole number"},
        {with(tail, tail + ", \"otherLabels\": {\"8\": \"x\"}"),
         "otherLabels.8: has a name of its own in the setup; give it there"},
        {with(tail, tail + ", \"otherLabels\": {\"24\": 1}"), "otherLabels.24: must be a string"},
        {with(tail, tail + ", \"otherBackgroundMusic\": {\"0\": 2}"),
         "otherBackgroundMusic.0: is not a position (a whole number from 1, no leading zeros)"},
        {with(tail, tail + ", \"otherBackgroundMusic\": {\"5\": 1}"),
         "otherBackgroundMusic.5: is 0 or 1; list the zone in backgroundMusic instead"},
    };
    for (const auto& c : cases) {
        CPxcconfigDoc doc;
        // The valid text holds 0 splitters, so this 3 would be lost if the reader stored values
        // before it had finished checking.
        doc.SetSplitterCount(3);
        std::string reason;
        EXPECT_FALSE(FromText(c.text, doc, &reason)) << c.reason;
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(doc.GetSplitterCount(), 3) << c.reason;
    }
    // A zone listed in backgroundMusic cannot be given again by position.
    CPxcconfigDoc doc;
    std::string reason;
    // This case needs two edits and the helper makes only one, so the second goes in by hand: the
    // text is cut at its last brace, and the added piece brings its own.
    const std::string twice = with("\"backgroundMusic\": []", "\"backgroundMusic\": [5]");
    const std::size_t end = twice.rfind('}');
    // The value is 2 because 1 would be refused for another reason, as in the table above.
    EXPECT_FALSE(
        FromText(twice.substr(0, end) + ", \"otherBackgroundMusic\": {\"5\": 2}}", doc, &reason));
    EXPECT_EQ(reason, "otherBackgroundMusic.5: has a name of its own in the setup; give it there");
}

} // namespace
