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

// While one lives, a box asked on its thread is shown to nobody: its request goes to the
// function given (an output line), and it is answered as Escape would answer it (OK, No,
// Cancel), so that nothing waits for a user and nothing a question guards goes ahead. The
// dispatch of received messages uses it while a run waits for the controller's answers.
class CBoxesInstead {
public:
    using Say = std::function<void(const BoxRequest&)>;
    explicit CBoxesInstead(Say say);
    ~CBoxesInstead();
    CBoxesInstead(const CBoxesInstead&) = delete;
    CBoxesInstead& operator=(const CBoxesInstead&) = delete;

    void Tell(const BoxRequest& request);

private:
    Say m_say;
    CBoxesInstead* m_previous;
    bool m_telling = false;
};

// The answer of the box's Escape key: OK, No, or Cancel.
BoxAnswer EscapeAnswer(BoxButtons buttons);

// Installs the handler and returns the previous one (empty for the standard-error default).
BoxHandler SetMessageBoxHandler(BoxHandler handler);

// Our wording of the prompts for a field that must hold a whole number.
std::string IntegerPromptText();
std::string RangePromptText(long long low, long long high);
