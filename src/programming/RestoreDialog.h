#pragma once

#include "ConfigSettings.h"
#include "ControllerConfiguration.h"
#include "SetupBackups.h"

#include <QDialog>

#include <optional>
#include <vector>

class CDifferencesView;
class QListWidget;
class QPushButton;

// Restore Backup: the backups of the open setup, the attached controller's first and then
// under "Other controllers" the rest, newest first within each, and for the one selected its
// differences from what the controller holds. Each row says when (local time), the setup, how
// the programming after it ended and how many fields differ from the controller. Restore asks
// first, with a warning for another controller's backup, and accepts the dialog with that
// backup's configuration. While the attached controller is not identified, the backups are
// listed together, newest first.
class CRestoreDialog : public QDialog {
    Q_OBJECT
public:
    // held: the controller's configuration, or none when it was never programmed.
    // attached: the controller as identified on connect.
    CRestoreDialog(std::vector<SetupBackup> backups, std::optional<ControllerConfiguration> held,
                   const ControllerIdentity& attached, QWidget* parent);

    QListWidget* List() const { return m_list; }
    CDifferencesView* Differences() const { return m_differences; }
    QPushButton* RestoreButton() const { return m_restore; }
    // After Restore: the backup chosen and its configuration.
    const SetupBackup& Chosen() const { return m_backups[static_cast<std::size_t>(m_chosen)].file; }
    const ConfigSettings& ChosenSettings() const { return m_settings; }
    const std::optional<BackupRecord>& ChosenRecord() const {
        return m_backups[static_cast<std::size_t>(m_chosen)].record;
    }

private:
    struct Listed {
        SetupBackup file;
        std::optional<BackupRecord> record;
        bool other = false; // of another controller, or of one not known
    };

    QString RowText(const Listed& backup) const;
    void OnSelected(int row);
    void OnRestore();

    std::vector<Listed> m_backups;
    std::vector<int> m_rowBackup; // each row's backup, -1 for a heading
    std::optional<ControllerConfiguration> m_held;
    ControllerIdentity m_attached;
    QListWidget* m_list;
    CDifferencesView* m_differences;
    QPushButton* m_restore;
    int m_chosen = -1;
    // The selected backup's configuration, read when it was selected.
    ConfigSettings m_settings;
    bool m_readable = false;
};
