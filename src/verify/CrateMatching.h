#pragma once

#include "ControllerIdentity.h"
#include "LastVerified.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Several setups sent to several controllers at once (pxcctl send A.pxc B.pxc ... --all): each
// controller attached gets the setup that was last verified on it, and nothing is sent where
// that is not certain. A controller that cannot be identified, or that none of the setups was
// last verified on, gets nothing; so does a setup never verified, or whose controller is not
// attached. When two of the setups were last verified on the same controller, that controller
// gets neither: which one was meant cannot be told from the records (the newer may be a copy
// tried elsewhere), and a wrong one sent is a site paging the wrong zones, while one not sent
// only needs the command again with the right setup.

struct CrateController {
    std::string port;
    ControllerIdentity identity; // as identified on the port
};

struct CrateSetup {
    std::string name;
    std::optional<Verification> last; // where and when it was last verified
};

enum class CrateMatch {
    Matched,        // the setup goes to the controller
    NoSetup,        // none of the setups was last verified on this controller
    Unidentified,   // the controller cannot be identified
    SameController, // the controller is also on another port
    Ambiguous,      // another of the setups was also last verified on this controller
    NeverVerified,  // the setup has not been verified on any controller
    NotAttached,    // the controller the setup was last verified on is not attached
};

// One row of the crate's table: a controller with its setup, a controller left alone, or a
// setup left unsent. Indexes into the lists given.
struct CrateRow {
    std::optional<std::size_t> controller;
    std::optional<std::size_t> setup;
    CrateMatch match = CrateMatch::Matched;
};

// The controllers in their order, each with its setup or why it gets none (a controller two
// setups claim has a row for each of them), then the setups that go nowhere, in their order.
std::vector<CrateRow> MatchCrate(const std::vector<CrateController>& controllers,
                                 const std::vector<CrateSetup>& setups);

// Why nothing is sent for the row, for the table's result column: "none of the setups given
// was last verified on this controller", ...; empty for Matched. other names the other setups
// of an ambiguous row.
std::string CrateMatchWords(CrateMatch match, const std::vector<std::string>& other = {});

// The setups of the other rows that claim the same controller as the row, for CrateMatchWords.
std::vector<std::string> OtherClaims(const std::vector<CrateRow>& rows, std::size_t row,
                                     const std::vector<CrateSetup>& setups);
