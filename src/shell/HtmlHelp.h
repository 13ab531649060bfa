#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// Our stand-in for the HTML Help viewer's entry point.

inline constexpr const char* kHelpFileName = "PaxmereHelp.chm";
inline constexpr unsigned HH_HELP_CONTEXT = 15;
inline constexpr unsigned HELP_CONTEXT = 1; // the frame's context request

// Opens a help file found on disk; true when a viewer took it.
using HelpFileOpener = std::function<bool(const QString& path, std::uintptr_t context)>;
// Installs the opener (the desktop's viewer by default) and returns the previous one.
HelpFileOpener SetHelpFileOpener(HelpFileOpener opener);

// The help file beside the program, in its data folder or in the install folder; empty when
// there is none.
QString FindHelpFile(const char* file);

// With HH_HELP_CONTEXT: the help file opened by its viewer when it exists, otherwise our own
// help window at the topic for the context identifier. The help window, or nullptr when a
// viewer took the file or the command is not handled.
QWidget* HtmlHelpA(QWidget* caller, const char* file, unsigned command, std::uintptr_t data);
