#pragma once

#include "ControllerFacts.h"
#include "Dispatcher.h"
#include "MessageBox.h"
#include "RequestTimeouts.h"

#include <optional>
#include <vector>

class COutputSink;

// What one controller's session says and learns while its messages are handled: the output
// list its lines go to, how its boxes are answered, the answers it asked for quietly, the
// consumer that takes the answers a run waits for, and the facts learned from the controller.
// The window has one for its controller; each controller pxcctl programs at the same time has
// its own, on the thread that runs it. The dispatch finds the one bound to its thread (the
// process's own when none is bound).
class CControllerContext {
public:
    COutputSink* view = nullptr;
    // Where its boxes are said instead of shown (each answered as Escape would); empty: the
    // process's boxes.
    CBoxesInstead::Say boxes;
    CControllerFacts facts;
    std::vector<RequestKind> quietKinds;
    MessageConsumer consumer;

    // The context bound to the calling thread, else the process's.
    static CControllerContext& Current();
};

// Binds a context to the calling thread while it lives, its boxes with it.
class CContextBinding {
public:
    explicit CContextBinding(CControllerContext& context);
    ~CContextBinding();
    CContextBinding(const CContextBinding&) = delete;
    CContextBinding& operator=(const CContextBinding&) = delete;

private:
    CControllerContext* m_previous;
    std::optional<CBoxesInstead> m_boxes;
};
