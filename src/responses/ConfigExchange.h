#pragma once

#include <cstdint>
#include <vector>

#include "LinkMessage.h"

// Programming the Zone Controller with the setup and reading its configuration back.

// Send Configuration once the form has been read: hands the body to the link when there is
// one (which refuses while the controller is not detected) and logs "OnSendConfig".
void SendConfigCommand(const std::vector<std::uint8_t>& body);

// Get Configuration: asks before overwriting the setup, sends the query on Yes and logs
// "OnGetConfig" either way.
void RequestConfiguration();

// The answer to the configuration query. 1 when a configuration was decoded and
// DecodeConfiguration returned 1, else 0.
int ProcessConfigResp(LinkMessageView message);

// Decodes the response into the current setup and reloads every view. 1 when no group ID and
// no background-music zone was rejected, else 0 (also when nothing could be decoded).
int DecodeConfiguration(LinkMessageView message);
