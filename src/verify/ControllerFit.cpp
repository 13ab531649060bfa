/*
 * Words the reasons why a setup may not belong to the attached controller. Two independent checks
 * each give one sentence or none, and ControllerFitProblems gathers them, controller first. The
 * same list then feeds either the question or the refusal, so both name the problems in the same
 * words.
 */
#include "ControllerFit.h"

#include <algorithm>

namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string Splitters(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " splitter" : " splitters");
}

} // namespace

std::string FingerprintOf(const ControllerIdentity& identity) {
    return identity.Fingerprint();
}

std::optional<std::string> OtherControllerProblem(const std::optional<Verification>& last,
                                                  const ControllerIdentity& attached,
                                                  const ControllerNaming& named) {
    // The test for a last verification stands first because the later ones read through it.
    if (!last || !attached.IsIdentified() || last->identity.SameController(attached))
        return std::nullopt;
    return "This setup was last verified on another Zone Controller, " + named(last->identity) +
           ", on " + LocalTimeOfRecord(last->time) + "; the one attached is " + named(attached) +
           ".";
}

std::optional<std::string> SplitterProblem(int setupSplitters, const ControllerIdentity& attached) {
    const std::size_t reported = attached.serials.size();
    // The list has an entry for a splitter without a serial number too, so its size is the
    // splitter count. A negative setup count turns into a huge number in the cast and so differs
    // from what is reported; the text then shows it as 0.
    if (reported == 0 || static_cast<std::size_t>(setupSplitters) == reported)
        return std::nullopt;
    return "This setup has " + Splitters(static_cast<std::size_t>(std::max(setupSplitters, 0))) +
           "; the Zone Controller attached reports " + std::to_string(reported) + ".";
}

std::vector<std::string> ControllerFitProblems(const std::optional<Verification>& last,
                                               int setupSplitters,
                                               const ControllerIdentity& attached,
                                               const ControllerNaming& named) {
    std::vector<std::string> problems;
    if (std::optional<std::string> other = OtherControllerProblem(last, attached, named))
        problems.push_back(std::move(*other));
    if (std::optional<std::string> splitters = SplitterProblem(setupSplitters, attached))
        problems.push_back(std::move(*splitters));
    return problems;
}

std::string ControllerFitQuestion(const std::vector<std::string>& problems,
                                  const std::string& what) {
    // Each problem ends with a line break, so the question starts on a line of its own.
    return Lines(problems) + what + " all the same?";
}

std::string ControllerFitRefusal(const std::vector<std::string>& problems) {
    return Lines(problems) +
           "Nothing was sent. Give --force to send it all the same (a controller replaced on "
           "site).";
}
