#include "RequestSending.h"

#include "ControllerLink.h"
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
    if (written > 0 && SentHook()) {
        if (const std::optional<RequestKind> kind = RequestKindOf(body, length))
            SentHook()(*kind);
    }
    return written;
}

std::uint64_t SentRequestCount() {
    return g_sentRequests;
}

void SetRequestSentHook(RequestSentHook hook) {
    SentHook() = std::move(hook);
}
