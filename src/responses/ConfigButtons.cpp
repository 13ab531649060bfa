/*
 * Passes configuration requests to the link and logs the two commands, holding back the query
 * whose answer would overwrite the current configuration until the user agrees.
 */
#include "ConfigExchange.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "RequestBodies.h"
#include "RequestSending.h"

namespace {

void SendIfLinked(const std::vector<std::uint8_t>& body) {
    // The link refuses by itself, with its own message, while no controller is detected.
    SendRequest(body.data(), static_cast<int>(body.size()));
}

} // namespace

void SendConfigCommand(const std::vector<std::uint8_t>& body) {
    SendIfLinked(body);
    g_logFile.WriteText("OnSendConfig");
}

void RequestConfiguration() {
    const BoxAnswer answer = AskDefaultNo("Executing this command will overwrite your current "
                                          "configuration. Do you wish to proceed?",
                                          BoxIcon::Exclamation, BoxButtons::YesNo, "Warning");
    if (answer == BoxAnswer::Yes)
        SendIfLinked(ConfigQueryBody());
    // Written for either answer, so this entry alone does not show that a query was sent.
    g_logFile.WriteText("OnGetConfig");
}
