#pragma once

#include <optional>
#include <string>

#include "ControllerConfiguration.h"
#include "LinkMessage.h"

// The steps of a programming run (ProgrammingRun takes them in its one order), and what the Zone
// Controller's answer at each one means: one answer gets one verdict whichever front end sent
// the request.
enum class SendStep { Check, Identify, ReadBefore, Backup, Send, ReadBack };

// "Reading the Zone Controller's configuration", ...: the step as the progress shows it.
const char* SendStepName(SendStep step);

enum class StepAction {
    GoOn,   // on to the next step; after the read-back, compare what the controller holds
    BackUp, // save what the controller holds as a backup, then go on
    Stop,   // nothing further is sent
};

struct StepDecision {
    StepAction action = StepAction::Stop;
    // Why the run stops, or what to tell when it goes on; empty when there is nothing to tell.
    std::string words;
    // The configuration the answer carries, decoded: the backup's or the read-back's.
    std::optional<ControllerConfiguration> held;
};

// The answer at a step that asks the controller: ReadBefore and ReadBack (the configuration
// query), Send (the configuration command). Identify takes its answers whatever they say; the
// other steps do not ask the controller.
StepDecision DecideStep(SendStep step, LinkMessageView answer);

inline constexpr const char* kVerifiedWords =
    "Verified: the Zone Controller holds the configuration sent.";
inline constexpr const char* kNotHeldWords =
    "The Zone Controller does not hold the configuration sent.";
// After a configuration command that got no answer.
inline constexpr const char* kSendUnknownWords =
    "Whether the Zone Controller took the configuration is not known: Compare with Zone "
    "Controller (pxcctl compare) shows what it holds.";
// After the controller accepted the configuration and the read-back did not come or failed.
inline constexpr const char* kAcceptedNotReadBackWords =
    "The Zone Controller accepted the configuration; it was not read back.";

// Compare's answer when the read finds a controller that was never programmed.
inline constexpr const char* kNothingToCompareWords =
    "The Zone Controller was never programmed: it holds no configuration to compare with this "
    "setup.";

// The installation report's result of such a run: "programmed, not read back: <reason>".
std::string NotReadBackResult(const std::string& reason);
// Its result of a run whose configuration command got no answer: "not known whether
// programmed: <reason>".
std::string SendUnknownResult(const std::string& reason);
