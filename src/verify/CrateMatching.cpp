/*
 * Pairs attached controllers with setups by the controller each setup was last verified on, and
 * words the reason where no pair is certain. MatchCrate makes the rows in two passes, first over
 * the controllers and then over the setups that got no row. For an ambiguous row, OtherClaims
 * collects the rival setups' names, which CrateMatchWords puts into its sentence.
 */
#include "CrateMatching.h"

namespace {

bool Claims(const CrateSetup& setup, const ControllerIdentity& identity) {
    return setup.last && setup.last->identity.SameController(identity);
}

} // namespace

// With controllers X and Y, and setups A and B last verified on X, C on an absent Z and D never,
// the rows are X with A and X with B (both Ambiguous), Y (NoSetup), C (NotAttached) and D
// (NeverVerified).
std::vector<CrateRow> MatchCrate(const std::vector<CrateController>& controllers,
                                 const std::vector<CrateSetup>& setups) {
    std::vector<CrateRow> rows;
    std::vector<bool> placed(setups.size(), false);
    for (std::size_t c = 0; c < controllers.size(); ++c) {
        const ControllerIdentity& identity = controllers[c].identity;
        if (!identity.IsIdentified()) {
            rows.push_back({c, std::nullopt, CrateMatch::Unidentified});
            continue;
        }
        bool twice = false;
        for (std::size_t other = 0; other < controllers.size(); ++other)
            twice = twice || (other != c && controllers[other].identity.SameController(identity));
        // Leaving before the claims are gathered keeps this controller's setups unplaced, so the
        // second pass gives them rows of their own.
        if (twice) {
            rows.push_back({c, std::nullopt, CrateMatch::SameController});
            continue;
        }
        std::vector<std::size_t> claims;
        for (std::size_t s = 0; s < setups.size(); ++s) {
            if (Claims(setups[s], identity))
                claims.push_back(s);
        }
        if (claims.empty())
            rows.push_back({c, std::nullopt, CrateMatch::NoSetup});
        // With no claims this comes out as Ambiguous, but the loop below then adds no row, so the
        // value is not used.
        const CrateMatch match = claims.size() == 1 ? CrateMatch::Matched : CrateMatch::Ambiguous;
        for (const std::size_t s : claims) {
            rows.push_back({c, s, match});
            placed[s] = true;
        }
    }
    for (std::size_t s = 0; s < setups.size(); ++s) {
        if (placed[s])
            continue;
        if (!setups[s].last) {
            rows.push_back({std::nullopt, s, CrateMatch::NeverVerified});
            continue;
        }
        // Its controller may be attached on two ports, which gets nothing.
        std::optional<std::size_t> attached;
        // An unplaced setup finds its controller here only if the first pass skipped that
        // controller for being on two ports. The row names the first such port.
        for (std::size_t c = 0; c < controllers.size() && !attached; ++c) {
            if (Claims(setups[s], controllers[c].identity))
                attached = c;
        }
        rows.push_back(
            {attached, s, attached ? CrateMatch::SameController : CrateMatch::NotAttached});
    }
    return rows;
}

std::string CrateMatchWords(CrateMatch match, const std::vector<std::string>& other) {
    switch (match) {
    case CrateMatch::Matched:
        return {};
    case CrateMatch::NoSetup:
        return "none of the setups given was last verified on this controller";
    case CrateMatch::Unidentified:
        return "the controller cannot be identified";
    case CrateMatch::SameController:
        return "the controller is on more than one port";
    case CrateMatch::Ambiguous: {
        std::string names;
        // Joins as "A", "A and B" or "A, B and C"; the last name takes " and " and those between
        // take a comma.
        for (std::size_t i = 0; i < other.size(); ++i)
            names += (i == 0 ? "" : i + 1 == other.size() ? " and " : ", ") + other[i];
        return (names.empty() ? std::string("another setup given") : names) +
               (other.size() > 1 ? " were" : " was") +
               " also last verified on this controller: which one is meant is not known";
    }
    case CrateMatch::NeverVerified:
        return "the setup has not been verified on any controller";
    case CrateMatch::NotAttached:
        return "the controller it was last verified on was not found on the ports given";
    }
    return {};
}

// row must be a valid index, and setups the same list MatchCrate was given, since the rows hold
// positions in it. A row without a controller gets no names, because ambiguous rows always have
// one.
std::vector<std::string> OtherClaims(const std::vector<CrateRow>& rows, std::size_t row,
                                     const std::vector<CrateSetup>& setups) {
    std::vector<std::string> names;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r != row && rows[r].match == CrateMatch::Ambiguous && rows[r].setup &&
            rows[r].controller == rows[row].controller)
            names.push_back(setups[*rows[r].setup].name);
    }
    return names;
}
