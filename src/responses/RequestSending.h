#pragma once

#include "RequestTimeouts.h"

#include <cstdint>
#include <functional>

// Every request to the Zone Controller goes out here: through the link, which refuses with
// its own box while no controller is detected, and, once it has gone out, to whoever waits
// for its answer (the window starts the request's answer time).

// The byte count written, 0 when nothing was sent (no link, refused, or a failed write).
int SendRequest(const std::uint8_t* body, int length);

// The same for a request whose caller waits for the answer itself (Send and Verify's steps):
// the window's answer time is not started, so that only the caller reports a time-out.
int SendAwaitedRequest(const std::uint8_t* body, int length);

// How many requests SendRequest has sent in this run; an answer that comes after it has moved
// may belong to any of them.
std::uint64_t SentRequestCount();

// Called for each request that went out; an empty hook removes it.
using RequestSentHook = std::function<void(RequestKind)>;
void SetRequestSentHook(RequestSentHook hook);
