/*
 * Checks the way from the bytes of a Get Configuration response to a ControllerConfiguration, on
 * to ConfigSettings, and into the setup document and back. A body holds five header bytes ending
 * in the status, two bytes for audio class and splitter count, 54 group bytes, a count n at offset
 * 61, n music zone numbers and four options, so it needs 66 + n bytes. Missing bytes make decoding
 * fail, whereas a bad value is recorded in refused and the rest is still decoded.
 */
#include "ControllerConfiguration.h"
#include "ConfigResponseBody.h"
#include "ResponsesFixture.h"

namespace {

// The Received temporary lives until the call has returned, so the view is valid while decoding,
// but the result must not refer to those bytes afterwards.
std::optional<ControllerConfiguration> Decode(const Bytes& body) {
    return DecodeConfigurationResponse(Received(body).View());
}

std::vector<ConfigField> Fields(const ControllerConfiguration& configuration) {
    std::vector<ConfigField> fields;
    for (const RefusedField& refusal : configuration.refused)
        fields.push_back(refusal.field);
    return fields;
}

// Group 91's 70 is passed over, so 92 is read (and passed over) as its fifth code, 6 fills it,
// 7, 8 and 9 are refused as IDs and group 92 is never filled; 93 passes over its 70 too.
Bytes ShiftedGroups() {
    // These 18 bytes take the room of three six-byte groups and the loop adds 6 * 6 = 36, so the
    // total stays 54 and n keeps its place at offset 61. Group 91 decodes to 1, 2, 3, 4, 6.
    Bytes groups = {91, 1, 70, 2, 3, 4, 92, 6, 7, 8, 9, 93, 70, 10, 11, 12, 13, 14};
    for (std::uint8_t g = 94; g <= 99; ++g)
        groups.insert(groups.end(), {g, 1, 2, 3, 4, 0});
    return groups;
}

TEST(ControllerConfiguration, ACompleteResponseBecomesOneValue) {
    Response response;
    response.status = 12;
    // Offset 53 is the last group byte: eight groups of six bytes, then the ID of group 99 and
    // four codes. Without the IDs the same code is component 8 * 5 + 4 = 44.
    response.groups[6 * 8 + 5] = 87; // group 99, zone 5: a splitter code
    const std::optional<ControllerConfiguration> decoded = Decode(response.Body());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->status, 12);
    EXPECT_EQ(decoded->audioClass, 1);
    EXPECT_EQ(decoded->splitters, 2);
    for (int i = 0; i < kZoneCodeCount; ++i) {
        const int expected[] = {1, 2, 3, 4, 0};
        EXPECT_EQ(decoded->zoneCodes[i], i == 44 ? 87 : expected[i % 5]) << i;
        EXPECT_TRUE(decoded->filled[i]) << i;
    }
    // Music zone numbers run from 1 to 68 while bgMusic is indexed from 0, so index 4 stands for
    // zone number 5.
    for (int zone = 0; zone < kZoneCount; ++zone)
        EXPECT_EQ(decoded->bgMusic[zone], zone == 4 ? 1 : 0) << zone;
    EXPECT_EQ(decoded->zonePaging, 0);
    EXPECT_EQ(decoded->silenceTimeout, 10);
    EXPECT_EQ(decoded->maxPagingEnabled, 1);
    EXPECT_EQ(decoded->maxPagingDuration, 5);
    EXPECT_TRUE(decoded->refused.empty());
    EXPECT_TRUE(decoded->GroupsAndMusicAccepted());
}

// Refusals keep the order of the body: group IDs, music zones, then the four options. A refused
// byte does not stop decoding, so the second case collects eight of them from one body.
TEST(ControllerConfiguration, RefusedBytesAreListedInLineOrder) {
    const std::string idLine = "Get Configuration Result: Error. Expected Logical Zone Group ID, "
                               "received: 7";
    const std::string musicLine = "Get Configuration Result: Error. Received an invalid "
                                  "Background Music zone data: 69.";
    const std::string pagingLine =
        "Get Configuration Result: Error. Received an invalid Zone Paging Mode: 2.";
    const std::string durationLine =
        "Get Configuration Result: Error. Received an invalid Maximum Page Duration: 61.";
    const struct {
        const char* name;
        Bytes groups; // empty: the preset records
        Bytes music;
        Bytes options;
        std::vector<ConfigField> fields;
        std::vector<std::string> lines;
        // Refused options leave this true; a refused group ID or music zone makes it false.
        bool groupsAndMusic;
    } cases[] = {
        {"option only", {}, {5}, {2, 10, 1, 5}, {ConfigField::ZonePaging}, {pagingLine}, true},
        {"every kind",
         ShiftedGroups(),
         {69, 5},
         {2, 2, 3, 61},
         {ConfigField::GroupId, ConfigField::GroupId, ConfigField::GroupId,
          ConfigField::BackgroundMusicZone, ConfigField::ZonePaging, ConfigField::SilenceTimeout,
          ConfigField::MaxPagingEnabled, ConfigField::MaxPagingDuration},
         {idLine, "Get Configuration Result: Error. Expected Logical Zone Group ID, received: 8",
          "Get Configuration Result: Error. Expected Logical Zone Group ID, received: 9", musicLine,
          pagingLine,
          "Get Configuration Result: Error. Received an invalid Silence Detection Timeout: 2.",
          "Get Configuration Result: Error. Received an invalid Page Duration Setup: 3.",
          durationLine},
         false},
        {"music only",
         {},
         {0},
         {0, 10, 1, 5},
         {ConfigField::BackgroundMusicZone},
         {"Get Configuration Result: Error. Received an invalid Background Music zone data: 0."},
         false},
    };
    for (const auto& c : cases) {
        Response response;
        if (!c.groups.empty())
            response.groups = c.groups;
        response.music = c.music;
        response.options = c.options;
        // Another size would move n away from offset 61, and the case would then fail for a reason
        // that has nothing to do with refusals.
        ASSERT_EQ(response.groups.size(), 54u) << c.name;
        const std::optional<ControllerConfiguration> decoded = Decode(response.Body());
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(Fields(*decoded), c.fields) << c.name;
        std::vector<std::string> lines;
        for (const RefusedField& refusal : decoded->refused)
            lines.push_back(refusal.line);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(decoded->GroupsAndMusicAccepted(), c.groupsAndMusic) << c.name;
    }
}

TEST(ControllerConfiguration, RefusedOptionsAndUnreachedComponentsAreEmpty) {
    Response response;
    response.groups = ShiftedGroups();
    // Timeout 31 and duration 0 are refused and stay without a value; the valid 0 and 1 beside
    // them are kept.
    response.options = {0, 31, 1, 0};
    const std::optional<ControllerConfiguration> decoded = Decode(response.Body());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->zoneCodes[4], 6);
    for (int component = 0; component < 5; ++component)
        EXPECT_FALSE(decoded->filled[5 + component]) << component;
    EXPECT_EQ(decoded->zonePaging, 0);
    EXPECT_FALSE(decoded->silenceTimeout);
    EXPECT_EQ(decoded->maxPagingEnabled, 1);
    EXPECT_FALSE(decoded->maxPagingDuration);

    // The base supplies only what the response left empty. Its values differ from the decoded
    // codes and options, so the checks below show which side each setting came from.
    ConfigSettings base;
    base.zoneCodes.fill(50);
    base.bgMusic.fill(1);
    base.silenceTimeout = 20;
    base.maxPagingDuration = 30;
    base.zonePaging = 1;
    const ConfigSettings settings = SettingsFromConfiguration(*decoded, base);
    EXPECT_EQ(settings.audioClass, 1);
    EXPECT_EQ(settings.splitters, 2);
    EXPECT_EQ(settings.zoneCodes[4], 6);
    for (int component = 0; component < 5; ++component)
        EXPECT_EQ(settings.zoneCodes[5 + component], 50) << component;
    EXPECT_EQ(settings.zoneCodes[10], 10);
    EXPECT_EQ(settings.bgMusic, decoded->bgMusic); // the response always sets all 68
    EXPECT_EQ(settings.zonePaging, 0);
    EXPECT_EQ(settings.silenceTimeout, 20);
    EXPECT_EQ(settings.maxPagingEnabled, 1);
    EXPECT_EQ(settings.maxPagingDuration, 30);
}

// ConfigurationResponseLength tells how many bytes a complete body needs, not how many are there.
// While n itself has not arrived it gives the minimum of 66, as if n were 0.
TEST(ControllerConfiguration, HostileBodiesAreNotReadPastTheirEnd) {
    const Bytes preset = Response().Body();
    Bytes fullList = preset;
    fullList[61] = 255; // n says 255 zones, the body holds one
    Bytes exact = preset;
    exact[61] = 0;
    exact.erase(exact.begin() + 62); // n = 0 and the four options: 66 bytes
    Bytes longList(66 + 119, 1);     // the longest frame body with n = 119
    longList[61] = 119;
    const struct {
        const char* name;
        Bytes body;
        int needed;
        bool decoded;
    } cases[] = {
        {"header only", {0, 253, 6, 2, 0}, 66, false},
        {"cut before n", Bytes(preset.begin(), preset.begin() + 61), 66, false},
        {"n runs past the body", fullList, 66 + 255, false},
        {"cut in the options", Bytes(preset.begin(), preset.end() - 1), 67, false},
        {"exactly complete without music", exact, 66, true},
        {"longest body", longList, 185, true},
    };
    for (const auto& c : cases) {
        const Received received(c.body);
        EXPECT_EQ(ConfigurationResponseLength(received.View()), c.needed) << c.name;
        EXPECT_EQ(DecodeConfigurationResponse(received.View()).has_value(), c.decoded) << c.name;
    }
}

TEST(ControllerConfiguration, SettingsGoIntoTheSetupAndComeBack) {
    CPxcconfigDoc doc;
    doc.SetGroupLabel("Lobby", 0);
    ConfigSettings settings{1, 3, 1, 25, 0, 45};
    // The 45 components run through the codes 0 to 12, each at least three times. ActiveZoneCount
    // counts different codes other than 0, hence 12 below.
    for (int i = 0; i < kZoneCodeCount; ++i)
        settings.zoneCodes[i] = i % 13;
    settings.bgMusic[2] = settings.bgMusic[67] = 1;
    ApplySettings(settings, doc);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(SettingsFromSetup(doc), settings);
    EXPECT_EQ(doc.GetGroupLabel(0), "Lobby");
    EXPECT_EQ(ActiveZoneCount(settings), 12);
}

} // namespace
