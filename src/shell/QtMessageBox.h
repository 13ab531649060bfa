#pragma once

// The application's box function: a QMessageBox on the user-interface thread.

// Installs the Qt box as the handler of ShowMessageBox, unless one is installed already (a
// test's scripted boxes).
void InstallQtMessageBoxHandler();
// From now on a box asked on another thread is answered at once with its first button
// instead of waiting for the user-interface thread, which is about to wait for that thread.
void BeginShutdownBoxes();
// Back to normal; the start of a run.
void EndShutdownBoxes();
