/*
 * Keeps the link pointer in an atomic, so threads can share it.
 */
#include "LinkAccess.h"

#include <atomic>

namespace {

std::atomic<CControllerLink*> g_link{nullptr};

} // namespace

CControllerLink* GetLink() {
    return g_link.load();
}

void SetLink(CControllerLink* link) {
    g_link.store(link);
}
