#pragma once

#include <string>

#include "LinkMessage.h"
#include "PrintfFormat.h"

// What the response handlers share for their output-list lines.

// printf-style formatting into an 8-bit string; the text is kept whole, even past a zero byte.
std::string FormatText(const char* format, ...) PXC_PRINTF_FORMAT(1, 2);

// Appends the text to the active view's output list, or drops it when there is no view.
void AppendLine(const std::string& text);

// True when the body reaches at least `needed` bytes. Otherwise the message is not decoded:
// one line names the handler and the length received.
bool BodyHolds(LinkMessageView message, int needed, const char* handler);
