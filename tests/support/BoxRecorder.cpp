/*
 * Swaps a lambda in as the message box handler for the recorder's lifetime and hands the earlier
 * handler back on destruction. Each box is stored and matched with a queued answer under one lock,
 * so the record and the order of answers agree when several threads raise boxes. The lambda
 * captures this, so the recorder must outlive its installation.
 */
#include "BoxRecorder.h"

CBoxRecorder::CBoxRecorder() {
    m_previous = SetMessageBoxHandler([this](const BoxRequest& request) {
        BoxHandler answer;
        {
            std::lock_guard guard(m_lock);
            m_boxes.push_back(request);
            if (!m_queued.empty()) {
                const BoxAnswer queued = m_queued.front();
                m_queued.pop_front();
                return queued;
            }
            answer = m_answer;
        }
        // Called outside the lock: an answering function may raise or inspect boxes itself.
        return answer ? answer(request) : FirstButton(request.buttons);
    });
}

CBoxRecorder::~CBoxRecorder() {
    // Nested recorders must end in reverse order of creation, since each puts back the handler it
    // found.
    SetMessageBoxHandler(m_previous);
}

void CBoxRecorder::Queue(BoxAnswer answer) {
    std::lock_guard guard(m_lock);
    m_queued.push_back(answer);
}

void CBoxRecorder::SetAnswer(BoxHandler answer) {
    std::lock_guard guard(m_lock);
    m_answer = std::move(answer);
}

std::vector<BoxRequest> CBoxRecorder::Boxes() const {
    std::lock_guard guard(m_lock);
    return m_boxes;
}

std::vector<std::string> CBoxRecorder::Texts() const {
    std::lock_guard guard(m_lock);
    std::vector<std::string> texts;
    for (const BoxRequest& box : m_boxes)
        texts.push_back(box.text);
    return texts;
}

int CBoxRecorder::Count(const std::string& text) const {
    std::lock_guard guard(m_lock);
    int count = 0;
    for (const BoxRequest& box : m_boxes)
        count += box.text == text ? 1 : 0;
    return count;
}

// Queued answers and the answering function stay in force.
void CBoxRecorder::Clear() {
    std::lock_guard guard(m_lock);
    m_boxes.clear();
}
