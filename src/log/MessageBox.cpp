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

// The innermost CBoxesInstead of this thread, or none.
thread_local CBoxesInstead* t_instead = nullptr;

} // namespace

CBoxesInstead::CBoxesInstead(Say say) : m_say(std::move(say)), m_previous(t_instead) {
    t_instead = this;
}

CBoxesInstead::~CBoxesInstead() {
    t_instead = m_previous;
}

void CBoxesInstead::Tell(const BoxRequest& request) {
    // A box raised while one is said (the log behind the output list failing) cannot be said
    // in its turn without saying it again and again.
    if (m_telling) {
        std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
        return;
    }
    struct Telling {
        bool& flag;
        explicit Telling(bool& f) : flag(f) { flag = true; }
        ~Telling() { flag = false; }
    } telling(m_telling);
    m_say(request);
}

namespace {

BoxAnswer Show(const BoxRequest& request) {
    if (CBoxesInstead* instead = t_instead) {
        instead->Tell(request);
        return EscapeAnswer(request.buttons);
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
    // Handed back so that the caller can reinstall it later.
    BoxHandler previous = std::move(Slot().handler);
    Slot().handler = std::move(handler);
    return previous;
}

std::string IntegerPromptText() {
    return "Please enter an integer.";
}

// For 1 and 8 the text ends in "between 1 and 8."
std::string RangePromptText(long long low, long long high) {
    return "Please enter an integer between " + std::to_string(low) + " and " +
           std::to_string(high) + ".";
}

BoxAnswer EscapeAnswer(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::YesNo:
        return BoxAnswer::No;
    case BoxButtons::YesNoCancel:
        return BoxAnswer::Cancel;
    case BoxButtons::Ok:
        break;
    }
    return BoxAnswer::Ok;
}

BoxAnswer FirstButton(BoxButtons buttons) {
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Yes;
}
