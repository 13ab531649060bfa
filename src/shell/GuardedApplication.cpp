#include "GuardedApplication.h"

#include "LogFile.h"
#include "MessageBox.h"
#include "ProgramNames.h"

#include <exception>
#include <new>
#include <string>

namespace {

// The longest exception text logged and shown.
constexpr std::size_t kExceptionTextLength = 1024;

} // namespace

CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Ties the windows to the installed desktop entry (its name and icon on Wayland).
    setDesktopFileName(QString::fromLatin1(kProgramName));
}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event) {
    std::string text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // The system ran out (files and answers are bounded before they are read): said in
        // words, and the program goes on as after any failed command.
        text = "There is not enough memory to finish the command.";
    } catch (const std::exception& exception) {
        text = std::string(exception.what()).substr(0, kExceptionTextLength);
    } catch (...) {
        text = "unknown exception";
    }
    g_logFile.WriteEntry("Encountered Exception: %s", text.c_str());
    // The user is told what went wrong, and the program goes on.
    ShowMessageBox(text, BoxIcon::Stop);
    return false;
}
