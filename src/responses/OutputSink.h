#pragma once

#include <string>

// The main window's active view, as far as the responses need it: the form's output list.
class COutputSink {
public:
    virtual ~COutputSink() = default;
    // Adds one item to the output list, unchanged, and writes the same text to the log.
    virtual int AppendOutput(const std::string& text) = 0;
};

// The active view, or nullptr: then lines meant for the output list are dropped.
COutputSink* GetActiveView();
void SetActiveView(COutputSink* view);
