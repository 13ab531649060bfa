#include "PxcApplication.h"

#include "LogFile.h"

#include <exception>

CPxcApplication::CPxcApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Ties the windows to the installed desktop entry (its name and icon on Wayland).
    setDesktopFileName(QStringLiteral("pxcconfig"));
}

bool CPxcApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& exception) {
        g_logFile.WriteEntry("Encountered Exception: %.1024s", exception.what());
    } catch (...) {
        g_logFile.WriteEntry("Encountered Exception: %s", "unknown exception");
    }
    return false;
}
