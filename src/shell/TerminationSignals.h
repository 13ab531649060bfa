#pragma once

class QWidget;

// SIGINT and SIGTERM (Ctrl+C in the terminal, the session ending), and on Windows the
// console's Ctrl+C and close, close the window as its close button does: a modified setup asks
// to be saved, and the program then ends normally, stopping the link and writing the log's
// last lines.
void CloseOnTerminationSignals(QWidget* window);
