/*
 * Reads and sets the output list of the calling thread's context.
 */
#include "OutputSink.h"

#include "ControllerContext.h"

COutputSink* GetActiveView() {
    return CControllerContext::Current().view;
}

void SetActiveView(COutputSink* view) {
    CControllerContext::Current().view = view;
}
