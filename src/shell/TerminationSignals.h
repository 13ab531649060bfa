#pragma once

class QWidget;

// SIGINT, SIGTERM and SIGHUP (Ctrl+C in the terminal, the session ending, the terminal
// closing) close the window as its close button does: a modified setup asks to be saved, and
// the program then ends normally, stopping the link (which lets go of the port) and writing the
// log's last lines. On Windows, where the window has no console, the session ending asks the
// same way, and its Cancel keeps the session and the program going.
void CloseOnTerminationSignals(QWidget* window);
