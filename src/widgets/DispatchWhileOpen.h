#pragma once

// Received messages wait while a modal window is open, since its handlers would act behind
// it. A modal window with this property set waits for the controller's answers itself (Send
// and Verify's progress), so messages are dispatched while it is the one open.
inline constexpr const char* kDispatchWhileOpen = "pxcDispatchWhileOpen";
