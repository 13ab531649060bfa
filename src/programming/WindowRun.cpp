/*
 * Shows a CProgrammingRun in a window: the run does the work and calls back into this object,
 * which turns the calls into a progress dialog, output lines, questions and a final box. Start()
 * opens the dialog and then the run. Verdict() closes the dialog, passes the result to the
 * caller's follow-up or to Say(), and emits finished().
 */
#include "WindowRun.h"

#include "MessageBox.h"
#include "ResponseOutput.h"
#include "StepProgressDialog.h"

#include <QTimer>

#include <sstream>

namespace {

// A box lists this many differing fields; the output list has them all.
constexpr std::size_t kLinesInBox = 20;

} // namespace

// The run receives *this while this object is still being built, so it must not call back before
// Start().
CWindowRun::CWindowRun(RunRequest request, IControllerChannel& channel, QWidget* window,
                       OnIdentified identified, Then then)
    : m_run(std::make_unique<CProgrammingRun>(std::move(request), channel, *this)),
      m_window(window), m_identified(std::move(identified)), m_then(std::move(then)) {}

CWindowRun::~CWindowRun() {
    delete m_progress;
}

void CWindowRun::Start() {
    m_progress = new CStepProgressDialog(QString::fromLatin1(m_run->Request().title),
                                         static_cast<int>(m_run->Steps().size()), m_window);
    // The dialog is opened before the run starts, so that the first Step() call already finds it.
    m_progress->open();
    m_run->Start();
}

void CWindowRun::Step(int index, int /*count*/, const char* name) {
    if (m_progress)
        m_progress->SetStep(index, QString::fromLatin1(name));
}

bool CWindowRun::StopRequested() {
    return m_progress && m_progress->IsCancelRequested();
}

void CWindowRun::AllowCancel(bool allowed) {
    if (m_progress)
        m_progress->SetCancelAllowed(allowed);
}

void CWindowRun::Line(const std::string& latin1) {
    AppendLine(latin1);
}

void CWindowRun::SystemLine(const std::string& text) {
    AppendSystemLine(text);
}

void CWindowRun::Identified(const ControllerIdentity& identity, bool differs) {
    if (differs && m_identified)
        m_identified(identity);
}

// Asked from the event loop, not from the answer's own call.
void CWindowRun::Question(const std::string& text, Answer answer) {
    // The text and the answer travel inside the lambda, as the caller's may be gone by then. With
    // this as context, the question is dropped if the object is destroyed first. Anything but Yes
    // counts as no.
    QTimer::singleShot(0, this, [text, answer = std::move(answer)] {
        answer(AskDefaultNo(text, BoxIcon::Exclamation, BoxButtons::YesNo) == BoxAnswer::Yes);
    });
}

void CWindowRun::Verdict(const RunResult& result) {
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
    }
    // The follow-up replaces the box only for Done and Different; other endings are always told by
    // Say().
    const bool shown = m_then && (result.end == RunEnd::Done || result.end == RunEnd::Different);
    if (shown)
        m_then(result);
    else
        Say(result);
    emit finished();
}

// The verdict in the output list (and so in the log and a saved output) and in one box.
void CWindowRun::Say(const RunResult& result) {
    const std::string& title = m_run->Request().title;
    std::string text = result.text;
    if (result.end == RunEnd::Different) {
        for (std::size_t i = 0; i < result.differenceLines.size(); ++i) {
            AppendLine(title + ": " + result.differenceLines[i]);
            // With 25 differences the box shows 20 and "... and 5 more".
            if (i < kLinesInBox)
                text += "\n" + result.differenceLines[i];
        }
        if (result.differenceLines.size() > kLinesInBox)
            text += "\n... and " + std::to_string(result.differenceLines.size() - kLinesInBox) +
                    " more, listed in the output list.";
        AppendLine(result.text);
    } else {
        // A text of several lines becomes one list entry per line.
        std::istringstream lines(result.text);
        for (std::string line; std::getline(lines, line);)
            AppendSystemLine(line);
    }
    // A controller that holds nothing to compare is an answer, not a failure.
    const bool nothingToCompare =
        m_run->Request().kind == RunKind::Compare && result.read && !result.held;
    // Picks only the icon: a cancelled run also gets the information one.
    const bool success =
        result.end == RunEnd::Done || result.end == RunEnd::Cancelled || nothingToCompare;
    ShowMessageBox(text, success ? BoxIcon::Information : BoxIcon::Stop);
}
