/*
 * Checks the byte layout of the command bodies sent to the controller. FormValues holds a complete
 * set of settings, a test changes the ones it is about, and Build passes them to
 * BuildConfigCommand. The body has a fixed part of 64 bytes, followed by a count and that many
 * background music zones. The fixed query bodies are compared at the end.
 */
#include "RequestBodies.h"
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct FormValues {
    int classIndex = 1;
    int splitters = 17;
    int paging = 0;
    int silence = 10;
    int inForce = 1;
    int duration = 5;
    std::array<int, 45> zones{};
    std::array<int, 68> music{};
    int activeZones = 68;

    Bytes Build() const {
        // The values are matched by position, so this order must follow the member order of
        // ConfigSettings.
        const ConfigSettings settings{classIndex, splitters, paging, silence,
                                      inForce,    duration,  zones,  music};
        return BuildConfigCommand(settings, activeZones);
    }
};

TEST(ConfigCommand, HeaderOptionsAndGroupRecords) {
    FormValues form;
    form.classIndex = 0;
    form.splitters = 3;
    form.paging = 1;
    form.silence = 30;
    form.inForce = 0;
    form.duration = 60;
    for (int i = 0; i < 45; ++i)
        form.zones[i] = i + 1;
    form.zones[44] = 87;
    const Bytes body = form.Build();
    ASSERT_EQ(body.size(), 65u);
    // After four leading bytes come class, splitters, paging, silence timeout, duration in force
    // and duration, in bytes 4 to 9.
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 10), (Bytes{0, 253, 5, 5, 0, 3, 1, 30, 0, 60}));
    for (int g = 0; g < 9; ++g) {
        // Each group record takes six bytes, its id and five codes. The last one, for id 99,
        // starts at 58 and ends at 63 with zones[44], which is 87.
        EXPECT_EQ(body[10 + 6 * g], 91 + g);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(body[11 + 6 * g + c], form.zones[5 * g + c]) << "group " << g << " " << c;
    }
    EXPECT_EQ(body[64], 0);
}

// Flags beyond the active zones are left out: with 6 active, zones 2 and 10 give a list of zone 2
// alone. An active count of 200 still reaches zone 68, and -4 lists nothing.
TEST(ConfigCommand, BackgroundMusicIsListedUpToTheActiveZones) {
    const struct {
        int classIndex, splitters, activeZones;
        std::vector<int> flagged; // zone numbers 1..68
        Bytes listed;             // body[64] onward
    } cases[] = {
        {1, 17, 68, {1, 68}, {2, 1, 68}},
        {0, 3, 6, {2, 10}, {1, 2}},
        {0, 3, 6, {}, {0}},
        {1, 17, 68, {}, {0}},
        {1, 17, 200, {68}, {1, 68}},
        {1, 17, -4, {1}, {0}},
    };
    for (const auto& c : cases) {
        FormValues form;
        form.classIndex = c.classIndex;
        form.splitters = c.splitters;
        form.activeZones = c.activeZones;
        for (int zone : c.flagged)
            form.music[zone - 1] = zone == 10 ? 7 : 1; // any nonzero flag counts
        const Bytes body = form.Build();
        ASSERT_EQ(body.size(), 64 + c.listed.size());
        EXPECT_EQ(Bytes(body.begin() + 64, body.end()), c.listed) << "Z = " << c.activeZones;
        EXPECT_EQ(body[4], c.classIndex);
        EXPECT_EQ(body[5], c.splitters);
    }
}

TEST(ConfigCommand, AllZonesListedGiveTheLongestBody) {
    FormValues form;
    form.music.fill(1);
    const Bytes body = form.Build();
    // 64 fixed bytes, the count and 68 zones.
    ASSERT_EQ(body.size(), 133u);
    EXPECT_EQ(body[64], 68);
    for (int zone = 1; zone <= 68; ++zone)
        EXPECT_EQ(body[64 + zone], zone);
}

// Out-of-range values are neither refused nor clamped: 300 becomes 300 - 256 = 44, 263 becomes 7
// and -1 becomes 255.
TEST(ConfigCommand, ValuesAreSentAsTheirLowEightBits) {
    FormValues form;
    form.classIndex = -1; // no entry selected
    form.paging = -1;
    form.splitters = 300;
    form.silence = 256 + 7;
    form.zones[0] = 300;
    const Bytes body = form.Build();
    EXPECT_EQ(body[4], 255);
    EXPECT_EQ(body[5], 44);
    EXPECT_EQ(body[6], 255);
    EXPECT_EQ(body[7], 7);
    EXPECT_EQ(body[11], 44);
}

TEST(ConfigCommand, QueryBodies) {
    // The configuration query is the one with a fifth byte; the other kinds end with the kind
    // itself.
    EXPECT_EQ(ConfigQueryBody(), (Bytes{0, 253, 6, 2, 1}));
    EXPECT_EQ(QueryBody(1), (Bytes{0, 253, 6, 1}));
    EXPECT_EQ(QueryBody(3), (Bytes{0, 253, 6, 3}));
    EXPECT_EQ(QueryBody(4), (Bytes{0, 253, 6, 4}));
}

} // namespace
