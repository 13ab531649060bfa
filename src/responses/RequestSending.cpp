/*
 * Passes request bodies to the current link. SendRequest adds the follow-up once bytes were
 * written: it counts the request, cancels the quiet answer of its kind, then calls the hook.
 * SendAwaitedRequest is the bare write underneath, so its direct callers move neither the counter
 * nor the hook.
 */
#include "RequestSending.h"

#include "ControllerLink.h"
#include "Dispatcher.h"
#include "LinkAccess.h"

namespace {

// Touched only on the user-interface thread.
RequestSentHook& SentHook() {
    static RequestSentHook hook;
    return hook;
}

std::uint64_t g_sentRequests = 0;

} // namespace

int SendAwaitedRequest(const std::uint8_t* body, int length) {
    CControllerLink* link = GetLink();
    return link ? link->SendCommand(body, length) : 0;
}

int SendRequest(const std::uint8_t* body, int length) {
    const int written = SendAwaitedRequest(body, length);
    if (written > 0)
        ++g_sentRequests;
    const std::optional<RequestKind> kind = RequestKindOf(body, length);
    // The user asked: the answer is theirs to see.
    if (written > 0 && kind)
        CancelQuietAnswer(*kind);
    // The hook is tested as well because calling an empty std::function throws.
    if (written > 0 && kind && SentHook())
        SentHook()(*kind);
    return written;
}

std::uint64_t SentRequestCount() {
    return g_sentRequests;
}

void SetRequestSentHook(RequestSentHook hook) {
    SentHook() = std::move(hook);
}
