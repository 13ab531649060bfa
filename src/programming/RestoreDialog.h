#pragma once

#include "ConfigSettings.h"
#include "ControllerConfiguration.h"
#include "SetupBackups.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class CDifferencesView;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Restore Backup: the backups of the open setup in a table that takes the dialog's width, a
// row each under headings (when it was taken, the setup, the controller it was read from by
// name, what happened after it was taken, and how it differs from what the controller holds),
// sorted by any column, newest first at the start. With the attached controller identified,
// its backups come under a group of their own ("This Zone Controller: North wing (…)") and the
// rest under "Other controllers"; otherwise they are listed together. Below the table, the
// selected backup's differences from the controller, or from another backup of the same
// controller chosen in "Compare with". Restore asks first, with a warning naming both
// controllers for another controller's backup, and accepts the dialog with that backup's
// configuration.
class CRestoreDialog : public QDialog {
    Q_OBJECT
public:
    enum Column { kTaken, kSetup, kController, kAfter, kDifferences, kColumns };

    // held: the controller's configuration, or none when it was never programmed.
    // attached: the controller as identified on connect. dataFolder: where the controllers'
    // names are.
    CRestoreDialog(std::vector<SetupBackup> backups, std::optional<ControllerConfiguration> held,
                   const ControllerIdentity& attached, const std::string& dataFolder,
                   QWidget* parent);

    QTreeWidget* Table() const { return m_table; }
    CDifferencesView* Differences() const { return m_differences; }
    QComboBox* CompareWith() const { return m_compareWith; }
    QPushButton* RestoreButton() const { return m_restore; }
    // After Restore: the backup chosen and its configuration.
    const SetupBackup& Chosen() const { return m_backups[static_cast<std::size_t>(m_chosen)].file; }
    const ConfigSettings& ChosenSettings() const { return m_settings; }
    const std::optional<BackupRecord>& ChosenRecord() const {
        return m_backups[static_cast<std::size_t>(m_chosen)].record;
    }

    // What happened after a backup was taken, as its row says it.
    static QString AfterWords(const std::optional<BackupRecord>& record);

private:
    struct Listed {
        SetupBackup file;
        std::optional<BackupRecord> record;
        bool other = false;                     // of another controller, or of one not known
        std::string controller;                 // as the row names it, 8-bit text
        std::optional<ConfigSettings> settings; // none when it cannot be read
        std::string unreadable;                 // why, then
    };

    void AddRow(QTreeWidgetItem* group, int index);
    QString DifferencesWords(const Listed& backup) const;
    void OnSelected();
    void FillCompareWith();
    void ShowDifferences();
    void OnRestore();

    std::vector<Listed> m_backups;
    std::optional<ControllerConfiguration> m_held;
    ControllerIdentity m_attached;
    std::string m_dataFolder;
    std::string m_attachedName;
    QTreeWidget* m_table;
    QComboBox* m_compareWith;
    CDifferencesView* m_differences;
    QPushButton* m_restore;
    int m_chosen = -1;
    // The selected backup's configuration, read when it was selected.
    ConfigSettings m_settings;
};
