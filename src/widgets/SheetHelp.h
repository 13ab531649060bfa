// Qt stand-in for the framework's F1 help in a property sheet: who shows the help for a page.
#pragma once

#include <functional>

// F1 in a sheet asks for help with the active page's context. A modal sheet keeps the keys
// from the main window, so the program names here who shows the help.
using SheetHelpHandler = std::function<void(unsigned context)>;

// Installs the handler (none: F1 in a sheet does nothing) and returns the previous one.
SheetHelpHandler SetSheetHelpHandler(SheetHelpHandler handler);
void RequestSheetHelp(unsigned context);
