#pragma once

#include "LinkMessage.h"
#include "PortState.h"

// What the link tells the main window. Called on the worker thread: an implementation
// posts an event to the user-interface thread and returns at once.
class CLinkNotify {
public:
    virtual ~CLinkNotify() = default;
    virtual void PostConnected() = 0;     // the device has just been opened and set up
    virtual void PostDisconnected() = 0;  // a status query failed and the device was closed
    virtual void PostMessageQueued() = 0; // a LinkMessage has just been queued
    // A valid frame is about to be queued; the view lasts only for the call. The window
    // learns from it which request has been answered while the message still waits for
    // dispatch (behind an open box, for instance).
    virtual void PostMessageReceived(LinkMessageView message) { (void)message; }
    // The port's state has changed: another port, opened, failed, gone, or first heard from.
    virtual void PostPortState(const PortState& state) { (void)state; }
};
