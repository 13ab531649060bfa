#include "RestoreDialog.h"

#include "DifferencesView.h"
#include "FileSystemName.h"
#include "HeldConfiguration.h"
#include "MessageBox.h"
#include "ProgrammingRun.h"
#include "SetupBackups.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kOtherControllers = QStringLiteral("Other controllers");

} // namespace

CRestoreDialog::CRestoreDialog(std::vector<SetupBackup> backups,
                               std::optional<ControllerConfiguration> held,
                               const ControllerIdentity& attached, QWidget* parent)
    : QDialog(parent), m_held(std::move(held)), m_attached(attached) {
    setWindowTitle(QStringLiteral("Restore Backup"));
    setAccessibleName(windowTitle());
    const bool known = attached.IsIdentified();
    for (SetupBackup& backup : backups) {
        std::optional<BackupRecord> record = ReadBackupRecord(backup.path);
        const bool other = known && OwnerOfBackup(record, attached) != BackupOwner::Same;
        m_backups.push_back({std::move(backup), std::move(record), other});
    }
    // The attached controller's first; the order within each stays newest first.
    std::stable_partition(m_backups.begin(), m_backups.end(),
                          [](const Listed& backup) { return !backup.other; });
    auto* listLabel = new QLabel(
        known ? QStringLiteral("&Backups of this setup from this Zone Controller, newest first:")
              : QStringLiteral("&Backups of this setup, newest first:"),
        this);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(QStringLiteral("Backups"));
    listLabel->setBuddy(m_list);
    for (std::size_t i = 0; i < m_backups.size(); ++i) {
        if (m_backups[i].other && (i == 0 || !m_backups[i - 1].other)) {
            // A heading, not a backup: it cannot be chosen.
            auto* heading = new QListWidgetItem(kOtherControllers + QStringLiteral(":"), m_list);
            heading->setFlags(Qt::NoItemFlags);
            m_rowBackup.push_back(-1);
        }
        m_list->addItem(RowText(m_backups[i]));
        m_rowBackup.push_back(static_cast<int>(i));
    }
    m_differences = new CDifferencesView(QStringLiteral("Backup"), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_restore = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::ActionRole);
    m_restore->setAccessibleName(QStringLiteral("Restore"));
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_restore, &QPushButton::clicked, this, &CRestoreDialog::OnRestore);
    connect(m_list, &QListWidget::currentRowChanged, this, &CRestoreDialog::OnSelected);

    auto* left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);
    auto* panes = new QHBoxLayout;
    panes->addLayout(left, 1);
    panes->addWidget(m_differences, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addWidget(buttons);
    resize(820, 420);
    m_list->setCurrentRow(m_rowBackup.empty() || m_rowBackup[0] >= 0 ? 0 : 1);
    OnSelected(m_list->currentRow());
}

// "2026-05-14 11:30:00  site  verified  3 fields differ".
QString CRestoreDialog::RowText(const Listed& backup) const {
    QString text = QString::fromStdString(backup.file.DisplayTime());
    if (backup.record)
        text += QStringLiteral("  ") + FromFileSystemName(backup.record->setup) +
                QStringLiteral("  ") + QString::fromLatin1(BackupResultWord(backup.record->result));
    else
        text += QStringLiteral("  (no record)");
    ConfigSettings settings;
    std::string reason;
    if (!ReadSetupFileSettings(backup.file.path, settings, reason))
        return text + QStringLiteral("  cannot be read");
    if (!m_held)
        return text;
    const std::size_t differ =
        CompareWithHeld(settings, ActiveZoneCount(settings), *m_held).differences.size();
    return text + (differ == 0   ? QStringLiteral("  held by the controller")
                   : differ == 1 ? QStringLiteral("  1 field differs")
                                 : QStringLiteral("  %1 fields differ").arg(differ));
}

void CRestoreDialog::OnSelected(int row) {
    m_chosen = row >= 0 && row < static_cast<int>(m_rowBackup.size())
                   ? m_rowBackup[static_cast<std::size_t>(row)]
                   : -1;
    m_readable = false;
    if (m_chosen < 0) {
        m_differences->ShowMessage(QStringLiteral("Select a backup."));
        m_restore->setEnabled(false);
        return;
    }
    std::string reason;
    m_readable = ReadSetupFileSettings(Chosen().path, m_settings, reason);
    m_restore->setEnabled(m_readable);
    if (!m_readable) {
        m_differences->ShowMessage(
            QStringLiteral("This backup cannot be read: %1.").arg(FromFileSystemName(reason)));
        return;
    }
    if (!m_held) {
        m_differences->ShowMessage(
            QStringLiteral("The Zone Controller was never programmed: restoring this backup "
                           "programs it for the first time."));
        return;
    }
    m_differences->Show(CompareWithHeld(m_settings, ActiveZoneCount(m_settings), *m_held),
                        QStringLiteral("The Zone Controller holds this backup."), QString());
}

void CRestoreDialog::OnRestore() {
    if (!m_readable)
        return;
    const Listed& chosen = m_backups[static_cast<std::size_t>(m_chosen)];
    std::string warning;
    if (chosen.other)
        warning = BackupOwnerWarning(chosen.record, m_attached) + "\n";
    const std::string question = warning + "Send the backup of " + Chosen().DisplayTime() +
                                 " to the Zone Controller?\nWhat the controller holds now is "
                                 "backed up first, and the backup is read back after sending.";
    if (AskDefaultNo(question, chosen.other ? BoxIcon::Exclamation : BoxIcon::Question,
                     BoxButtons::YesNo) == BoxAnswer::Yes)
        accept();
}
