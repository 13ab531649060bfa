#pragma once

#include <string>

// The main window's active view, as far as the responses need it: the form's output list.
class COutputSink {
public:
    virtual ~COutputSink() = default;
    // Adds one item to the output list, unchanged, and writes the same text to the log. The
    // text is 8-bit (labels, device texts, the program's own words): shown through Latin-1.
    virtual int AppendOutput(const std::string& text) = 0;
    // The same for a text built from file-system names (a path, a setup name), shown as the
    // system's text. A sink that shows bytes as they are needs nothing else.
    virtual int AppendSystemOutput(const std::string& text) { return AppendOutput(text); }
};

// The active view of the controller's context (ControllerContext), or nullptr: then lines meant
// for the output list are dropped.
COutputSink* GetActiveView();
void SetActiveView(COutputSink* view);
