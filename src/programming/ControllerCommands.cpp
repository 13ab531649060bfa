#include "ControllerCommands.h"

#include "CompareDialog.h"
#include "FileSystemName.h"
#include "HeldConfiguration.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "ProtocolCodes.h"
#include "PxcconfigView.h"
#include "RequestBodies.h"
#include "ResponseOutput.h"
#include "RestoreDialog.h"
#include "SendVerifySession.h"
#include "SetupBackups.h"
#include "StepProgressDialog.h"
#include "pxcconfigDoc.h"

#include <QStandardPaths>
#include <QTimer>

namespace {

const char* const kSendVerify = "Send and Verify";
const char* const kCompare = "Compare with Zone Controller";
const char* const kRestore = "Restore Backup";

QString Text(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CControllerCommands::CControllerCommands(CPxcconfigView& view, CPxcconfigDoc& setup,
                                         QWidget* window, QEvent::Type lostEvent)
    : QObject(window), m_view(view), m_setup(setup), m_window(window),
      m_exchange(window, lostEvent) {}

CControllerCommands::~CControllerCommands() {
    delete m_reading;
    delete m_dialog;
}

std::string CControllerCommands::DataFolder() {
    return ToFileSystemName(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

bool CControllerCommands::IsBusy() const {
    // A closed dialog goes away only once the event loop gets to it.
    return m_session || m_reading || (m_dialog && m_dialog->isVisible()) || m_exchange.IsWaiting();
}

CStepProgressDialog* CControllerCommands::Progress() const {
    return m_session ? m_session->Progress() : m_reading.data();
}

void CControllerCommands::OnControllerSendverify() {
    TRACE_ENTRY("OnControllerSendverify");
    if (IsBusy())
        return;
    RunSession(kSendVerify, [this] { return m_view.ReadOutgoing(true); });
}

void CControllerCommands::OnControllerCompare() {
    TRACE_ENTRY("OnControllerCompare");
    if (IsBusy())
        return;
    // What Send Configuration would send, without its resets: nothing changes here.
    const OutgoingConfiguration outgoing = m_view.ReadOutgoing(false);
    ReadHeld(kCompare, [this, outgoing](const ControllerConfiguration* held) {
        if (!held) {
            g_logFile.WriteText(kNothingToCompareWords);
            ShowMessageBox(kNothingToCompareWords, BoxIcon::Information);
            return;
        }
        const QString note =
            held->status == ZC_OK ? QString() : Text(ConfigStatusWords(held->status));
        ShowDialog(new CCompareDialog(
            CompareWithHeld(outgoing.settings, outgoing.activeZones, *held), note, m_window));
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
    ReadHeld(kRestore, [this, backups](const ControllerConfiguration* held) {
        auto* dialog = new CRestoreDialog(backups, held ? std::optional(*held) : std::nullopt,
                                          m_identity(), DataFolder(), m_window);
        // Accepted once the dialog has closed.
        connect(dialog, &QDialog::accepted, this, [this, dialog] {
            const ConfigSettings settings = dialog->ChosenSettings();
            AppendSystemLine(std::string(kRestore) + ": " + dialog->Chosen().path);
            RunSession(kRestore, [settings] {
                return OutgoingConfiguration{settings, ActiveZoneCount(settings)};
            });
        });
        ShowDialog(dialog);
    });
}

void CControllerCommands::RunSession(const std::string& title,
                                     std::function<OutgoingConfiguration()> prepare) {
    m_session = std::make_unique<CSendVerifySession>(title, m_exchange, m_setup, DataFolder(),
                                                     m_identity(), std::move(prepare), m_window);
    connect(m_session.get(), &CSendVerifySession::finished, this, [this] {
        // Not from inside the session's own call.
        QTimer::singleShot(0, this, [this] { m_session.reset(); });
    });
    m_session->Start();
}

void CControllerCommands::ReadHeld(const std::string& title, Held then) {
    const char* step = SendStepName(SendStep::ReadBefore);
    m_reading = new CStepProgressDialog(Text(title), 1, m_window);
    m_reading->SetStep(0, QString::fromLatin1(step));
    m_reading->open();
    m_exchange.Request(
        ConfigQueryBody(), [this, title, step, then](auto outcome, const auto& message) {
            const bool cancelled = m_reading && m_reading->IsCancelRequested();
            delete m_reading;
            if (cancelled)
                return;
            std::string reason;
            if (outcome != CControllerExchange::Outcome::Answered) {
                reason = NoAnswerReason(outcome);
            } else {
                const StepDecision decision =
                    DecideStep(SendStep::ReadBefore, LinkMessageView{message.data()});
                if (decision.action != StepAction::Stop) {
                    then(decision.held ? &*decision.held : nullptr);
                    return;
                }
                reason = decision.words;
            }
            const std::string text = title + " stopped at " + step + ":\n" + reason;
            g_logFile.WriteText(text);
            ShowMessageBox(text, BoxIcon::Stop);
        });
}

void CControllerCommands::ShowDialog(QDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    m_dialog = dialog;
    dialog->open();
}
