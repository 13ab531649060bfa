#pragma once

#include "ControllerIdentity.h"
#include "LastVerified.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Whether the setup about to be sent is meant for the controller attached, checked once the
// controller is identified and before anything is sent (Send Configuration, Send and Verify,
// Restore Backup, pxcctl send): the setup was last verified on another controller, or it has
// another number of splitters than the controller reports. Either is a question in the window
// (its default No) and a refusal in pxcctl unless forced; a controller replaced on site is what
// Yes and --force are for. The first programming of a setup, and a controller that cannot be
// identified, get no question of its controller.

// How the texts name a controller: its fingerprint by default; a name given to the
// controller goes in front of it ("North wing cabinet (230001-QR-101_48d17dd2)").
using ControllerNaming = std::function<std::string(const ControllerIdentity&)>;
std::string FingerprintOf(const ControllerIdentity& identity);

// "This setup was last verified on another Zone Controller, X, on 2026-05-14 11:30:00; the one
// attached is Y." None when the setup has not been verified anywhere, the controller attached
// cannot be identified, or it is the one.
std::optional<std::string> OtherControllerProblem(const std::optional<Verification>& last,
                                                  const ControllerIdentity& attached,
                                                  const ControllerNaming& named = FingerprintOf);

// "This setup has 3 splitters; the Zone Controller attached reports 2." None when they are
// as many, or the controller reported no splitters (it did not answer, or found none: it
// refuses any configuration then, and says so).
std::optional<std::string> SplitterProblem(int setupSplitters, const ControllerIdentity& attached);

// Both, in that order; empty when the setup fits the controller.
std::vector<std::string> ControllerFitProblems(const std::optional<Verification>& last,
                                               int setupSplitters,
                                               const ControllerIdentity& attached,
                                               const ControllerNaming& named = FingerprintOf);

// The window's question: the problems, then "<what> all the same?" ("Send it to this Zone
// Controller").
std::string ControllerFitQuestion(const std::vector<std::string>& problems,
                                  const std::string& what);
// pxcctl's refusal: the problems, then that nothing was sent and what --force is for.
std::string ControllerFitRefusal(const std::vector<std::string>& problems);
