/*
 * Keeps one process-wide help handler; setting another hands back the old one, and a request
 * without one does nothing.
 */
#include "SheetHelp.h"

#include <utility>

namespace {

SheetHelpHandler& Handler() {
    static SheetHelpHandler handler;
    return handler;
}

} // namespace

SheetHelpHandler SetSheetHelpHandler(SheetHelpHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

void RequestSheetHelp(unsigned context) {
    if (Handler())
        Handler()(context);
}
