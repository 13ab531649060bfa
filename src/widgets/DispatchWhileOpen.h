#pragma once

// Received messages wait while a modal window is open, since its handlers would act behind
// it. A window with this property set belongs to a run that waits for the controller's answers
// itself (Send and Verify's progress): while it is open, messages are dispatched whatever else
// is open over it, and those the run does not take show no box and change nothing behind it.
// It goes away by itself when its run ends, so no box is owned by it.
inline constexpr const char* kDispatchWhileOpen = "pxcDispatchWhileOpen";

// A visible window has the property set: a run waits for answers.
bool IsRunDialogOpen();
