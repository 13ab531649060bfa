#include "RestoreDialog.h"

#include "DifferencesView.h"
#include "FileSystemName.h"
#include "HeldConfiguration.h"
#include "MessageBox.h"
#include "SetupBackupFile.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CRestoreDialog::CRestoreDialog(std::vector<SetupBackup> backups,
                               std::optional<ControllerConfiguration> held, QWidget* parent)
    : QDialog(parent), m_backups(std::move(backups)), m_held(std::move(held)) {
    setWindowTitle(QStringLiteral("Restore Backup"));
    setAccessibleName(windowTitle());
    auto* listLabel = new QLabel(QStringLiteral("&Backups of this setup, newest first:"), this);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(QStringLiteral("Backups"));
    listLabel->setBuddy(m_list);
    for (const SetupBackup& backup : m_backups)
        m_list->addItem(QString::fromStdString(backup.DisplayTime()));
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
    resize(720, 420);
    m_list->setCurrentRow(0);
    OnSelected(m_list->currentRow());
}

void CRestoreDialog::OnSelected(int row) {
    m_chosen = row;
    m_readable = false;
    if (row < 0 || row >= static_cast<int>(m_backups.size())) {
        m_differences->ShowMessage(QStringLiteral("Select a backup."));
        m_restore->setEnabled(false);
        return;
    }
    std::string reason;
    m_readable =
        ReadSetupFileSettings(m_backups[static_cast<std::size_t>(row)].path, m_settings, reason);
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
    const std::string question = "Send the backup of " + Chosen().DisplayTime() +
                                 " to the Zone Controller?\nWhat the controller holds now is "
                                 "backed up first, and the backup is read back after sending.";
    if (AskDefaultNo(question, BoxIcon::Question, BoxButtons::YesNo) == BoxAnswer::Yes)
        accept();
}
