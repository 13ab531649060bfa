#pragma once

#include <string>

#include "LinkMessage.h"
#include "PrintfFormat.h"

// What the response handlers share for their output-list lines.

// printf-style formatting into an 8-bit string; the text is kept whole, even past a zero byte.
std::string FormatText(const char* format, ...) PXC_PRINTF_FORMAT(1, 2);

// Appends the text to the active view's output list, or drops it when there is no view. The
// text is 8-bit, as labels and device texts are.
void AppendLine(const std::string& text);
// The same for a line that carries a path or a setup name (file-system text).
void AppendSystemLine(const std::string& text);

// True when the body reaches at least `needed` bytes. Otherwise the message is not decoded:
// one line names the handler and the length received.
bool BodyHolds(LinkMessageView message, int needed, const char* handler);
