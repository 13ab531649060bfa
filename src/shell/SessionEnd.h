#pragma once

class QSessionManager;
class QWidget;

// The session or the console ending closes the window as its close button does: a modified
// setup asks to be saved (Yes, No, Cancel). True when the window closed; false when the user
// chose Cancel, and everything stays as it was.
bool CloseBeforeSessionEnds(QWidget* window);

// The same, as the answer to the session manager's question whether the session may end: a
// Cancel asks it not to end the session.
void AnswerSessionEnd(QWidget* window, QSessionManager& manager);
