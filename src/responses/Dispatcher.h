#pragma once

#include "LinkMessage.h"
#include "RequestTimeouts.h"

#include <functional>

// Sorting of every received message by message type and, for query responses, by function
// code. All of it runs on the user-interface thread, one queued message at a time.

// Result 0, always.
int ProcessIncomming(LinkMessageView message);
// The same while a run (Send and Verify, Compare, Restore) waits for the controller's answers:
// the run's consumer takes its own. Of the rest, no box is shown (its text goes to the output
// list) and nothing reaches the setup behind the run. An answer to an earlier request is said
// as such: "a late answer to <request>: <what its box or line would have said>"; a late
// configuration is not decoded.
int ProcessDuringRun(LinkMessageView message);
// A query response (type 6): the report or read-back named by body[3]; the handler's result.
int ProcessQueryResp(LinkMessageView message);
// A command response (type 5): the controller's verdict on the configuration command.
void ProcessCommandResp(LinkMessageView message);
// A diagnostic message (type 7): its text, from body[5], into the output list.
void ProcessDiagnosticMsg(LinkMessageView message);

// While a consumer is set, every message is offered to it first; a message it takes (true)
// goes no further. Send and Verify takes the answers it waits for this way. An empty
// consumer removes it.
using MessageConsumer = std::function<bool(LinkMessageView)>;
void SetMessageConsumer(MessageConsumer consumer);

// An answer the program asked for by itself (identifying the controller on connect) is handled
// as any other but says nothing: no output-list line, no box. One answer of the kind is taken
// so; asking for the kind from a menu (SendRequest) makes the answer the user's again.
void ExpectQuietAnswer(RequestKind kind);
void CancelQuietAnswer(RequestKind kind);
void CancelQuietAnswers();

// The controller's verdict on the configuration command for a status, or nullptr for a
// status that shows nothing.
const char* CommandVerdictText(int status);
