// Qt stand-in for the framework's F1 help in a property sheet: who shows the help for a page.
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
