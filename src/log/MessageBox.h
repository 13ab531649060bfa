#pragma once

#include <functional>
#include <string>

// Every message box of the program goes through ShowMessageBox. The application installs a
// handler that shows a real box (on the user-interface thread, whichever thread asks); tests
// install one that records the box and answers it. Without a handler the box is written to
// standard error and answered with its first button.
//
// A box's text is in the system's own encoding, that of file names and of its error messages
// (UTF-8 here): a path goes in as its file-system bytes, unchanged, and so does strerror's
// text. An 8-bit text (a label, a device's text) is converted from Latin-1 before it joins a
// box text, so one text never mixes the two.

enum class BoxIcon { None, Stop, Exclamation, Information, Question };
enum class BoxButtons { Ok, YesNo, YesNoCancel };
enum class BoxAnswer { Ok, Yes, No, Cancel };

// The caption of every box raised through the application.
inline constexpr const char* kAppTitle = "QR7 Paxmere Programmer 2";

struct BoxRequest {
    std::string text;
    std::string caption; // kAppTitle unless the box names its own
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    // Enter answers No: the question's Yes overwrites something.
    bool defaultNo = false;
};

using BoxHandler = std::function<BoxAnswer(const BoxRequest&)>;

BoxAnswer ShowMessageBox(const std::string& text, BoxIcon icon = BoxIcon::None,
                         BoxButtons buttons = BoxButtons::Ok,
                         const std::string& caption = kAppTitle);

// A question whose Yes overwrites something: No is its default button.
BoxAnswer AskDefaultNo(const std::string& text, BoxIcon icon, BoxButtons buttons,
                       const std::string& caption = kAppTitle);

// The answer of the box's first button: OK, or Yes.
BoxAnswer FirstButton(BoxButtons buttons);

// Installs the handler and returns the previous one (empty for the standard-error default).
BoxHandler SetMessageBoxHandler(BoxHandler handler);

// A handler for the boxes of this thread alone, while the object lives: one controller's
// session answers its own boxes (pxcctl's runs side by side, a dispatch that says nothing).
class CThreadBoxHandler {
public:
    explicit CThreadBoxHandler(BoxHandler handler);
    ~CThreadBoxHandler();
    CThreadBoxHandler(const CThreadBoxHandler&) = delete;
    CThreadBoxHandler& operator=(const CThreadBoxHandler&) = delete;

    const BoxHandler& Handler() const { return m_handler; }
    const CThreadBoxHandler* Previous() const { return m_previous; }

private:
    BoxHandler m_handler;
    CThreadBoxHandler* m_previous;
};

// Our wording of the prompts for a field that must hold a whole number.
std::string IntegerPromptText();
std::string RangePromptText(long long low, long long high);
