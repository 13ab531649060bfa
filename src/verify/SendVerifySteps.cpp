#include "SendVerifySteps.h"

#include "Dispatcher.h"
#include "HeldConfiguration.h"
#include "ProtocolCodes.h"
#include "SetupBackups.h"

namespace {

const char* const kUnreadable = "The Zone Controller's answer could not be read.";

StepDecision Stop(std::string words) {
    return {StepAction::Stop, std::move(words), std::nullopt};
}

// Before sending: what the controller holds is backed up whenever the answer carries it, also
// when the controller found a problem with it; a controller that cannot say what it holds
// stops the run, since nothing could restore what the send would overwrite.
StepDecision BeforeSend(LinkMessageView answer) {
    std::optional<ControllerConfiguration> held = DecodeConfigurationResponse(answer);
    const int status = answer.Status();
    if (status == ZC_NOT_PROGRAMMED || (held && IsNeverProgrammed(*held)))
        return {StepAction::GoOn, "No backup: the Zone Controller was never programmed.",
                std::nullopt};
    if (!held)
        return Stop(kUnreadable);
    if (!CarriesConfiguration(status))
        return Stop(ConfigStatusWords(status));
    std::string words = BackupWords(*held);
    return {StepAction::BackUp, std::move(words), std::move(held)};
}

StepDecision OnSend(LinkMessageView answer) {
    const int status = answer.Status();
    const char* verdict = CommandVerdictText(status);
    if (status == ZC_OK)
        return {StepAction::GoOn, verdict, std::nullopt};
    if (verdict)
        return Stop(verdict);
    return Stop(
        "The Zone Controller refused the configuration (status " +
        (status < 0 ? std::string("missing") : StatusCodeName(static_cast<unsigned>(status))) +
        ").");
}

// After sending only a configuration the controller holds without a problem is compared: a
// mismatch it reports says the configuration did not take, whatever the fields show.
StepDecision ReadBack(LinkMessageView answer) {
    std::optional<ControllerConfiguration> held = DecodeConfigurationResponse(answer);
    if (!held)
        return Stop(kUnreadable);
    if (held->status != ZC_OK)
        return Stop(ConfigStatusWords(held->status));
    return {StepAction::GoOn, {}, std::move(held)};
}

} // namespace

const char* SendStepName(SendStep step) {
    switch (step) {
    case SendStep::Identify:
        return "Identifying the Zone Controller";
    case SendStep::ReadBefore:
        return "Reading the Zone Controller's configuration";
    case SendStep::Backup:
        return "Saving a backup";
    case SendStep::Check:
        return "Checking the configuration";
    case SendStep::Send:
        return "Sending the configuration";
    case SendStep::ReadBack:
        return "Reading the configuration back";
    }
    return "";
}

StepDecision DecideStep(SendStep step, LinkMessageView answer) {
    switch (step) {
    case SendStep::ReadBefore:
        return BeforeSend(answer);
    case SendStep::Send:
        return OnSend(answer);
    case SendStep::ReadBack:
        return ReadBack(answer);
    case SendStep::Identify:
    case SendStep::Backup:
    case SendStep::Check:
        break;
    }
    return Stop("This step does not ask the Zone Controller.");
}

std::string NotReadBackResult(const std::string& reason) {
    return "programmed, not read back: " + reason;
}

std::string SendUnknownResult(const std::string& reason) {
    return "not known whether programmed: " + reason;
}
