#include "RequestSending.h"

#include "ControllerLink.h"
#include "LinkAccess.h"

namespace {

// Touched only on the user-interface thread.
RequestSentHook& SentHook() {
    static RequestSentHook hook;
    return hook;
}

} // namespace

int SendRequest(const std::uint8_t* body, int length) {
    CControllerLink* link = GetLink();
    const int written = link ? link->SendCommand(body, length) : 0;
    if (written > 0 && SentHook()) {
        if (const std::optional<RequestKind> kind = RequestKindOf(body, length))
            SentHook()(*kind);
    }
    return written;
}

void SetRequestSentHook(RequestSentHook hook) {
    SentHook() = std::move(hook);
}
