#pragma once

#include "MessageBox.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

// Records every box raised while it lives, from any thread, and answers it: with the queued
// answers in order, then with the answering function when one is set, else with the box's
// first button (OK, or Yes). The previous handler is back once it is destroyed.
class CBoxRecorder {
public:
    CBoxRecorder();
    ~CBoxRecorder();
    CBoxRecorder(const CBoxRecorder&) = delete;
    CBoxRecorder& operator=(const CBoxRecorder&) = delete;

    void Queue(BoxAnswer answer);
    void SetAnswer(BoxHandler answer);

    std::vector<BoxRequest> Boxes() const;
    std::vector<std::string> Texts() const;
    int Count(const std::string& text) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<BoxRequest> m_boxes;
    std::deque<BoxAnswer> m_queued;
    BoxHandler m_answer;
    BoxHandler m_previous;
};
