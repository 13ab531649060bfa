#include "OutputSink.h"

namespace {

// Touched only on the user-interface thread.
COutputSink* g_activeView = nullptr;

} // namespace

COutputSink* GetActiveView() {
    return g_activeView;
}

void SetActiveView(COutputSink* view) {
    g_activeView = view;
}
