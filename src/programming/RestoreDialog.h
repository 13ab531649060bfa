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

// Restore Backup: the backups of the open setup, newest first, and for the one selected its
// differences from what the controller holds. Restore asks first and accepts the dialog with
// that backup's configuration.
class CRestoreDialog : public QDialog {
    Q_OBJECT
public:
    // held: the controller's configuration, or none when it was never programmed.
    CRestoreDialog(std::vector<SetupBackup> backups, std::optional<ControllerConfiguration> held,
                   QWidget* parent);

    QListWidget* List() const { return m_list; }
    CDifferencesView* Differences() const { return m_differences; }
    QPushButton* RestoreButton() const { return m_restore; }
    // After Restore: the backup chosen and its configuration.
    const SetupBackup& Chosen() const { return m_backups[static_cast<std::size_t>(m_chosen)]; }
    const ConfigSettings& ChosenSettings() const { return m_settings; }

private:
    void OnSelected(int row);
    void OnRestore();

    std::vector<SetupBackup> m_backups;
    std::optional<ControllerConfiguration> m_held;
    QListWidget* m_list;
    CDifferencesView* m_differences;
    QPushButton* m_restore;
    int m_chosen = -1;
    // The selected backup's configuration, read when it was selected.
    ConfigSettings m_settings;
    bool m_readable = false;
};
