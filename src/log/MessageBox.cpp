#include "MessageBox.h"

#include <cstdio>
#include <mutex>

namespace {

struct HandlerSlot {
    std::mutex lock;
    BoxHandler handler;
};

// Never destroyed: the keystroke log, a static object too, may show a box from its destructor.
HandlerSlot& Slot() {
    static HandlerSlot* const slot = new HandlerSlot;
    return *slot;
}

thread_local CThreadBoxHandler* t_threadHandler = nullptr;

} // namespace

CThreadBoxHandler::CThreadBoxHandler(BoxHandler handler)
    : m_handler(std::move(handler)), m_previous(t_threadHandler) {
    t_threadHandler = this;
}

CThreadBoxHandler::~CThreadBoxHandler() {
    t_threadHandler = m_previous;
}

namespace {

BoxAnswer Show(const BoxRequest& request) {
    // The nearest of this thread's own that answers, else the process's.
    for (const CThreadBoxHandler* own = t_threadHandler; own; own = own->Previous()) {
        if (own->Handler())
            return own->Handler()(request);
    }
    BoxHandler handler;
    {
        std::lock_guard<std::mutex> guard(Slot().lock);
        handler = Slot().handler;
    }
    if (handler)
        return handler(request);
    std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
    return FirstButton(request.buttons);
}

} // namespace

BoxAnswer ShowMessageBox(const std::string& text, BoxIcon icon, BoxButtons buttons,
                         const std::string& caption) {
    return Show(BoxRequest{.text = text, .caption = caption, .icon = icon, .buttons = buttons});
}

BoxAnswer AskDefaultNo(const std::string& text, BoxIcon icon, BoxButtons buttons,
                       const std::string& caption) {
    return Show(BoxRequest{
        .text = text, .caption = caption, .icon = icon, .buttons = buttons, .defaultNo = true});
}

BoxHandler SetMessageBoxHandler(BoxHandler handler) {
    std::lock_guard<std::mutex> guard(Slot().lock);
    BoxHandler previous = std::move(Slot().handler);
    Slot().handler = std::move(handler);
    return previous;
}

std::string IntegerPromptText() {
    return "Please enter an integer.";
}

std::string RangePromptText(long long low, long long high) {
    return "Please enter an integer between " + std::to_string(low) + " and " +
           std::to_string(high) + ".";
}

BoxAnswer FirstButton(BoxButtons buttons) {
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Yes;
}
