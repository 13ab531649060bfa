/*
 * Checks how setups are assigned to attached controllers by the controller each setup was last
 * verified on. A table case gives identities and setups, MatchCrate turns them into rows, and the
 * rows are compared in order with the expected indexes and outcome. The words for a row come from
 * its outcome and, for an ambiguous one, from the other setups that OtherClaims finds in the same
 * rows.
 */
#include "CrateMatching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ControllerIdentity Controller(int base) {
    ControllerIdentity identity;
    identity.firmware = ControllerIdentity::Firmware{2, 5};
    // Controller(230000) has the serials 230001-QR-101 and 230002-QR-102. The bases used below lie
    // 10000 apart, so kA, kB and kC have no serial in common.
    identity.serials = {std::to_string(base + 1) + "-QR-101", std::to_string(base + 2) + "-QR-102"};
    return identity;
}

const ControllerIdentity kA = Controller(230000);
const ControllerIdentity kB = Controller(240000);
const ControllerIdentity kC = Controller(250000);
// Its one serial is not valid, so it counts as unidentified and cannot be matched with a setup.
const ControllerIdentity kNoSerial{ControllerIdentity::Firmware{2, 5}, {"Invalid"}};

CrateSetup VerifiedOn(const char* name, const ControllerIdentity& identity,
                      const char* time = "2024-05-01T10:20:30Z") {
    return {name, Verification{identity, time}};
}

CrateSetup Never(const char* name) {
    return {name, std::nullopt};
}

// The largest std::size_t, which no index into these short lists reaches. With value_or it lets
// one comparison cover both a present and an absent index.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A row as "controller setup match" with kNone for none, for tables.
struct Row {
    std::size_t controller;
    std::size_t setup;
    CrateMatch match;
};

} // namespace

// Each controller gets the setup last verified on it; every controller and every setup left
// without the other has a row saying why, and nothing goes where it is not certain.
TEST(CrateMatching, EachControllerGetsTheSetupLastVerifiedOnIt) {
    // Rows follow the order of the controllers, then come the setups that found no place. The
    // later date of a-copy does not settle the claim on kA: both setups get an Ambiguous row. With
    // kA on two ports neither port gets setup 0, and that setup's own row names the first of the
    // two.
    const struct {
        const char* what;
        std::vector<ControllerIdentity> controllers;
        std::vector<CrateSetup> setups;
        std::vector<Row> expected;
    } cases[] = {
        {"three setups, three controllers, in another order",
         {kA, kB, kC},
         {VerifiedOn("c", kC), VerifiedOn("a", kA), VerifiedOn("b", kB)},
         {{0, 1, CrateMatch::Matched}, {1, 2, CrateMatch::Matched}, {2, 0, CrateMatch::Matched}}},
        {"a controller none of them was verified on",
         {kA, kB},
         {VerifiedOn("a", kA)},
         {{0, 0, CrateMatch::Matched}, {1, kNone, CrateMatch::NoSetup}}},
        {"a setup whose controller is not attached, one never verified",
         {kA},
         {VerifiedOn("a", kA), VerifiedOn("c", kC), Never("new")},
         {{0, 0, CrateMatch::Matched},
          {kNone, 1, CrateMatch::NotAttached},
          {kNone, 2, CrateMatch::NeverVerified}}},
        {"a controller that cannot be identified",
         {kNoSerial, kA},
         {VerifiedOn("a", kA)},
         {{0, kNone, CrateMatch::Unidentified}, {1, 0, CrateMatch::Matched}}},
        {"two setups last verified on one controller: neither goes",
         {kA, kB},
         {VerifiedOn("a", kA, "2024-05-01T10:20:30Z"), VerifiedOn("b", kB),
          VerifiedOn("a-copy", kA, "2024-06-01T10:20:30Z")},
         {{0, 0, CrateMatch::Ambiguous},
          {0, 2, CrateMatch::Ambiguous},
          {1, 1, CrateMatch::Matched}}},
        {"the same controller on two ports gets nothing",
         {kA, kB, kA},
         {VerifiedOn("a", kA), VerifiedOn("b", kB)},
         {{0, kNone, CrateMatch::SameController},
          {1, 1, CrateMatch::Matched},
          {2, kNone, CrateMatch::SameController},
          {0, 0, CrateMatch::SameController}}},
        {"no controllers", {}, {VerifiedOn("a", kA)}, {{kNone, 0, CrateMatch::NotAttached}}},
    };
    for (const auto& c : cases) {
        std::vector<CrateController> controllers;
        for (const ControllerIdentity& identity : c.controllers)
            controllers.push_back({"/dev/ttyUSB" + std::to_string(controllers.size()), identity});
        const std::vector<CrateRow> rows = MatchCrate(controllers, c.setups);
        // Stops the test on a wrong count, because the loop uses the row number as an index into
        // c.expected.
        ASSERT_EQ(rows.size(), c.expected.size()) << c.what;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].controller.value_or(kNone), c.expected[r].controller)
                << c.what << ", row " << r;
            EXPECT_EQ(rows[r].setup.value_or(kNone), c.expected[r].setup)
                << c.what << ", row " << r;
            EXPECT_EQ(rows[r].match, c.expected[r].match) << c.what << ", row " << r;
            // The words are empty for Matched and for no other outcome, so a row without a match
            // has something to tell the user.
            EXPECT_EQ(CrateMatchWords(rows[r].match).empty(), rows[r].match == CrateMatch::Matched)
                << c.what << ", row " << r;
        }
    }
}

// Each of the setups claiming one controller names the others.
TEST(CrateMatching, AnAmbiguousRowNamesTheOtherClaims) {
    const std::vector<CrateSetup> setups = {VerifiedOn("north", kA), VerifiedOn("b", kB),
                                            VerifiedOn("north-old", kA),
                                            VerifiedOn("north-test", kA)};
    // Three setups claim p0, so rows 0, 1 and 2 hold setups 0, 2 and 3, and row 3 holds setup 1 on
    // p1. From row 1 on, row and setup numbers differ.
    const std::vector<CrateRow> rows = MatchCrate({{"p0", kA}, {"p1", kB}}, setups);
    ASSERT_EQ(rows.size(), 4u);
    const struct {
        std::size_t row;
        const char* expected;
    } cases[] = {
        {0, "north-old and north-test were also last verified on this controller: which one is "
            "meant is not known"},
        {1, "north and north-test were also last verified on this controller: which one is "
            "meant is not known"},
        {2, "north and north-old were also last verified on this controller: which one is "
            "meant is not known"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrateMatchWords(rows[c.row].match, OtherClaims(rows, c.row, setups)), c.expected);
    EXPECT_TRUE(OtherClaims(rows, 3, setups).empty());
    // A single other claim takes "was" where several take "were".
    EXPECT_EQ(CrateMatchWords(CrateMatch::Ambiguous, {"north"}),
              "north was also last verified on this controller: which one is meant is not known");
}
