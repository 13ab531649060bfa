#include "ControllerContext.h"

namespace {

thread_local CControllerContext* t_bound = nullptr;

} // namespace

CControllerContext& CControllerContext::Current() {
    if (t_bound)
        return *t_bound;
    // The window's: its user-interface thread is the only one that handles messages there.
    static CControllerContext* const process = new CControllerContext;
    return *process;
}

CContextBinding::CContextBinding(CControllerContext& context) : m_previous(t_bound) {
    if (context.boxes)
        m_boxes.emplace(context.boxes);
    t_bound = &context;
}

CContextBinding::~CContextBinding() {
    t_bound = m_previous;
}
