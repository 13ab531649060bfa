#pragma once

#include <functional>

// Runs the event loop in short slices until the condition holds or the time is up, so that
// posted events, timers and the link's notifications are handled meanwhile.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);
