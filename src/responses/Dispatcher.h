#pragma once

#include "LinkMessage.h"

// Sorting of every received message by message type and, for query responses, by function
// code. All of it runs on the user-interface thread, one queued message at a time.

// Result 0, always.
int ProcessIncomming(LinkMessageView message);
// A query response (type 6): the report or read-back named by body[3]; the handler's result.
int ProcessQueryResp(LinkMessageView message);
// A command response (type 5): the controller's verdict on the configuration command.
void ProcessCommandResp(LinkMessageView message);
// A diagnostic message (type 7): its text, from body[5], into the output list.
void ProcessDiagnosticMsg(LinkMessageView message);
