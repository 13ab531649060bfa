/*
 * Runs the Controller menu's commands, one at a time. Each command checks IsBusy, fills a
 * RunRequest and hands it to Start, which keeps the run in m_run and lets it talk through the
 * shared m_exchange. Compare and Restore also pass a callback that turns the run's result into a
 * dialog. Restore takes two runs: a read that feeds the dialog, then the sending run once the
 * dialog is accepted. Send Configuration belongs to the view and only asks here for approval.
 */
#include "ControllerCommands.h"

#include "CompareDialog.h"
#include "ControllerFacts.h"
#include "ControllerFit.h"
#include "ControllerNames.h"
#include "FileSystemName.h"
#include "HeldConfiguration.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "PlatformFiles.h"
#include "ProgramNames.h"
#include "ProtocolCodes.h"
#include "PxcconfigView.h"
#include "RequestBodies.h"
#include "ResponseOutput.h"
#include "RestoreDialog.h"
#include "SetupBackups.h"
#include "StepProgressDialog.h"
#include "WindowRun.h"
#include "pxcconfigDoc.h"

#include <QStandardPaths>
#include <QTimer>

namespace {

const char* const kSendVerify = "Send and Verify";
const char* const kCompare = "Compare with Zone Controller";
const char* const kRestore = "Restore Backup";

// Each byte becomes the character of the same Latin-1 code, so no byte can be invalid as it could
// in UTF-8.
QString Text(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CControllerCommands::CControllerCommands(CPxcconfigView& view, CPxcconfigDoc& setup,
                                         QWidget* window, QEvent::Type lostEvent)
    : QObject(window), m_view(view), m_setup(setup), m_window(window),
      m_exchange(window, lostEvent) {
    m_view.SetSendApproval(
        [this](const OutgoingConfiguration& outgoing) { return ApproveSend(outgoing); });
}

// m_dialog is a QPointer: it is already null when the dialog has deleted itself on closing, and
// delete then does nothing.
CControllerCommands::~CControllerCommands() {
    delete m_dialog;
}

std::string CControllerCommands::DataFolder() {
    return ToFileSystemName(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

// m_run stays set until one event loop turn after the run has finished, so a command chosen in
// between is still turned away.
bool CControllerCommands::IsBusy() const {
    // A closed dialog goes away only once the event loop gets to it.
    return m_run || (m_dialog && m_dialog->isVisible()) || m_exchange.IsWaiting();
}

CStepProgressDialog* CControllerCommands::Progress() const {
    return m_run ? m_run->Progress() : nullptr;
}

void CControllerCommands::OnControllerSendverify() {
    TRACE_ENTRY("OnControllerSendverify");
    if (IsBusy())
        return;
    // The lambda reads the setup when the run calls it, not when the command is chosen. Compare
    // reads its configuration beforehand and hands over that copy.
    Start(NewRequest(RunKind::Program, kSendVerify, [this] { return m_view.ReadOutgoing(true); }));
}

void CControllerCommands::OnControllerCompare() {
    TRACE_ENTRY("OnControllerCompare");
    if (IsBusy())
        return;
    // What Send Configuration would send, without its resets: nothing changes here.
    const OutgoingConfiguration outgoing = m_view.ReadOutgoing(false);
    Start(NewRequest(RunKind::Compare, kCompare, [outgoing] { return outgoing; }),
          [this](const RunResult& result) {
              // Relies on held being set in a Compare's result. Any status but ZC_OK is put into
              // words and shown as a note with the differences.
              const QString note = result.held->status == ZC_OK
                                       ? QString()
                                       : Text(ConfigStatusWords(result.held->status));
              ShowDialog(new CCompareDialog(result.comparison, note, m_window));
          });
}

void CControllerCommands::OnControllerRestore() {
    TRACE_ENTRY("OnControllerRestore");
    if (IsBusy())
        return;
    std::vector<SetupBackup> backups = CSetupBackups(DataFolder(), m_setup.GetTitle()).List();
    if (backups.empty()) {
        ShowMessageBox("There is no backup of the setup " + m_setup.GetTitle() +
                           " yet.\nSend and Verify makes one each time before it sends.",
                       BoxIcon::Information);
        return;
    }
    // A read sends no configuration, so prepare is left empty.
    Start(NewRequest(RunKind::Read, kRestore, {}), [this, backups](const RunResult& result) {
        // Asked only now, because the read may have identified another controller than the one
        // known before. The copy goes to both the dialog and the later request, so both speak of
        // the same controller.
        const ControllerIdentity attached = m_identity();
        auto* dialog = new CRestoreDialog(backups, result.held, attached, DataFolder(), m_window);
        // Accepted once the dialog has closed.
        connect(dialog, &QDialog::accepted, this, [this, dialog, attached] {
            // The dialog deletes itself after closing, so the settings, path and record are copied
            // out of it here and the run never refers to it.
            const ConfigSettings settings = dialog->ChosenSettings();
            AppendSystemLine(std::string(kRestore) + ": " + ShownPath(dialog->Chosen().path));
            RunRequest request = NewRequest(RunKind::Restore, kRestore, [settings] {
                return OutgoingConfiguration{settings, ActiveZoneCount(settings)};
            });
            // The dialog asked about the controller identified on connect; the run asks
            // again when it finds another there.
            request.restore =
                RestoreSource{dialog->Chosen().path, dialog->ChosenRecord(),
                              attached.IsIdentified() ? std::optional<ControllerIdentity>(attached)
                                                      : std::nullopt};
            Start(std::move(request));
        });
        ShowDialog(dialog);
    });
}

// Fills what all the commands share; Restore adds its source afterwards. The name, folder and
// identity are copies taken now, but setup and facts are pointers whose objects must outlive the
// run.
RunRequest CControllerCommands::NewRequest(RunKind kind, const std::string& title,
                                           std::function<OutgoingConfiguration()> prepare) {
    RunRequest request;
    request.kind = kind;
    request.title = title;
    request.prepare = std::move(prepare);
    request.setup = &m_setup;
    request.setupName = m_setup.GetTitle();
    request.dataFolder = DataFolder();
    request.program = kProgramName;
    request.known = m_identity();
    request.facts = &LearnedFromController();
    return request;
}

// Replaces m_run without a check of its own, so callers must come through IsBusy or, as Restore
// does, from a dialog that has closed.
void CControllerCommands::Start(RunRequest request, Then then) {
    m_run = std::make_unique<CWindowRun>(
        std::move(request), m_exchange, m_window,
        [this](const ControllerIdentity& identity) {
            // Looked up when the run reports, so a callback set after the start is still used.
            if (m_identified)
                m_identified(identity);
        },
        std::move(then));
    connect(m_run.get(), &CWindowRun::finished, this, [this] {
        // Not from inside the run's own call.
        QTimer::singleShot(0, this, [this] { m_run.reset(); });
    });
    // Started only after finished is connected; a run that ended within Start would otherwise
    // never be cleared, and IsBusy would stay true.
    m_run->Start();
}

// Send Configuration asks nothing of the controller: it goes by the controller identified on
// connect, and asks nothing while that is not known.
bool CControllerCommands::ApproveSend(const OutgoingConfiguration& outgoing) {
    // Weighs the outgoing splitters and the setup's last verification against the controller known
    // now. No problems means no question.
    const std::vector<std::string> problems =
        ControllerFitProblems(LastVerificationOf(DataFolder(), m_setup.GetTitle()),
                              outgoing.settings.splitters, m_identity(), NamesFrom(DataFolder()));
    if (problems.empty())
        return true;
    const std::string question = ControllerFitQuestion(problems, "Send it to this Zone Controller");
    // No is the default, so sending to a doubtful controller takes a deliberate Yes.
    if (AskDefaultNo(question, BoxIcon::Exclamation, BoxButtons::YesNo) == BoxAnswer::Yes)
        return true;
    AppendSystemLine("Send Configuration: nothing was sent.");
    return false;
}

// Returns at once, since open() does not wait for an answer; results arrive through the dialog's
// signals, which callers connect beforehand. m_dialog is set before opening so that OpenDialog and
// IsBusy already know the dialog.
void CControllerCommands::ShowDialog(QDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    m_dialog = dialog;
    dialog->open();
}
