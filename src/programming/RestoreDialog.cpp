/*
 * Lets the user pick one of a setup's backups, see how it differs from the controller or from
 * another backup, and confirm its restoring. The constructor reads every backup into m_backups,
 * and from then on rows and combo entries refer to them by index. A selection runs through
 * OnSelected, which refills the combo box and then shows the differences; a change in the combo
 * box only shows them again. The dialog sends nothing: OnRestore merely accepts it, and the caller
 * starts the run.
 */
#include "RestoreDialog.h"

#include "ConfigComparison.h"
#include "ControllerNames.h"
#include "DifferencesView.h"
#include "FileSystemName.h"
#include "HeldConfiguration.h"
#include "MessageBox.h"
#include "ProgrammingRun.h"
#include "SetupBackups.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A row's backup (its index), or kGroupRow for a group's heading.
constexpr int kBackupRole = Qt::UserRole;
// What a column sorts by, as text that sorts as the column should.
constexpr int kSortRole = Qt::UserRole + 1;
// Below every index, so it also serves as "no backup chosen" in m_chosen and as the Zone
// Controller's entry in the combo box.
constexpr int kGroupRow = -1;
// What a window's frame and title bar may take beyond its size.
constexpr int kFrameRoom = 40;

// For texts held as Latin-1 bytes; names that come from the file system go through
// FromFileSystemName instead.
QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Sorts by each column's key; the groups keep their order whichever way the rows go.
class CSortedItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Rows compare by the key AddRow stored for the sorted column, not by the words shown.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const bool groups = data(0, kBackupRole).toInt() == kGroupRow &&
                            other.data(0, kBackupRole).toInt() == kGroupRow;
        if (!groups)
            return data(column, kSortRole).toString() < other.data(column, kSortRole).toString();
        // For a descending sort Qt asks with the operands swapped, and the negation undoes that.
        // With keys "0" (this controller) and "1" (others), ascending asks "0" < "1", which is
        // true. Descending asks "1" < "0", which is false and negated to true, so this
        // controller's group stays on top both ways.
        const bool before = data(0, kSortRole).toString() < other.data(0, kSortRole).toString();
        return treeWidget() && treeWidget()->header()->sortIndicatorOrder() == Qt::DescendingOrder
                   ? !before
                   : before;
    }
};

} // namespace

// The order of backups is kept in m_backups and must not change afterwards, because the rows store
// indexes into it and the Taken column sorts by them.
CRestoreDialog::CRestoreDialog(std::vector<SetupBackup> backups,
                               std::optional<ControllerConfiguration> held,
                               const ControllerIdentity& attached, const std::string& dataFolder,
                               QWidget* parent)
    : QDialog(parent), m_held(std::move(held)), m_attached(attached), m_dataFolder(dataFolder) {
    setWindowTitle(QStringLiteral("Restore Backup"));
    setAccessibleName(windowTitle());
    setSizeGripEnabled(true);
    CControllerNames names(dataFolder);
    std::string ignored;
    names.Load(ignored); // a names file that is refused names nobody
    const bool known = attached.IsIdentified();
    m_attachedName = names.NameOf(attached);
    for (SetupBackup& backup : backups) {
        Listed listed;
        listed.record = ReadBackupRecord(backup.path);
        // Any verdict but Same counts as another controller's backup. While the attached
        // controller is not identified, no backup is marked, so there are no groups and OnRestore
        // gives no warning.
        listed.other = known && OwnerOfBackup(listed.record, attached) != BackupOwner::Same;
        if (listed.record && listed.record->identity.IsIdentified()) {
            // The name in the names file goes before the one recorded with the backup, so a
            // renamed controller shows its present name.
            std::string name = names.NameOf(listed.record->identity);
            if (name.empty())
                name = listed.record->controllerName;
            listed.controller = NamedController(name, listed.record->identity);
        } else {
            listed.controller = "not known";
        }
        ConfigSettings settings;
        // A backup that cannot be read is still listed; its settings stay empty and unreadable
        // keeps the reason for ShowDifferences.
        if (ReadSetupFileSettings(backup.path, settings, listed.unreadable))
            listed.settings = settings;
        // Moved last, because the path is needed for the reads above.
        listed.file = std::move(backup);
        m_backups.push_back(std::move(listed));
    }

    m_table = new QTreeWidget(this);
    m_table->setColumnCount(kColumns);
    m_table->setHeaderLabels({QStringLiteral("Taken"), QStringLiteral("Setup"),
                              QStringLiteral("Controller"),
                              QStringLiteral("After the backup was taken"),
                              QStringLiteral("Differences from the controller")});
    m_table->setAccessibleName(QStringLiteral("Backups"));
    m_table->setAccessibleDescription(
        QStringLiteral("The backups of this setup; select one to see how it differs"));
    m_table->setAlternatingRowColors(true);
    m_table->setUniformRowHeights(true);
    m_table->setRootIsDecorated(false);
    m_table->setItemsExpandable(false);
    QHeaderView* header = m_table->header();
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    for (int column = 0; column < kColumns; ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The controller's name takes the room the dialog gives; the rest is as wide as its words.
    header->setSectionResizeMode(kController, QHeaderView::Stretch);

    if (known) {
        const QString mine = QStringLiteral("This Zone Controller: ") +
                             Latin1(NamedController(m_attachedName, attached));
        QTreeWidgetItem* groups[2] = {nullptr, nullptr};
        for (int i = 0; i < static_cast<int>(m_backups.size()); ++i) {
            const int which = m_backups[static_cast<std::size_t>(i)].other ? 1 : 0;
            // A heading is made with the first backup that belongs under it, so an empty group
            // never appears.
            if (!groups[which]) {
                groups[which] = new CSortedItem(
                    m_table, QStringList{which == 0 ? mine : QStringLiteral("Other controllers")});
                groups[which]->setData(0, kBackupRole, kGroupRow);
                groups[which]->setData(0, kSortRole, QString::number(which));
                // Enabled but not selectable: a heading is no backup to restore.
                groups[which]->setFlags(Qt::ItemIsEnabled);
                groups[which]->setFirstColumnSpanned(true);
                QFont bold = groups[which]->font(0);
                bold.setBold(true);
                groups[which]->setFont(0, bold);
            }
            AddRow(groups[which], i);
        }
        m_table->expandAll();
    } else {
        for (int i = 0; i < static_cast<int>(m_backups.size()); ++i)
            AddRow(nullptr, i);
    }
    // Turned on only after all rows are in and have their keys; sorting during the filling could
    // place rows by keys not yet set.
    m_table->setSortingEnabled(true);
    // The newest backup has the highest key, so descending puts it first.
    m_table->sortByColumn(kTaken, Qt::DescendingOrder);

    auto* tableLabel = new QLabel(QStringLiteral("&Backups of this setup:"), this);
    tableLabel->setBuddy(m_table);
    m_compareWith = new QComboBox(this);
    m_compareWith->setAccessibleName(QStringLiteral("Compare with"));
    m_compareWith->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* compareLabel = new QLabel(QStringLiteral("Co&mpare the selected backup with:"), this);
    compareLabel->setBuddy(m_compareWith);
    m_differences = new CDifferencesView(QStringLiteral("Backup"), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // An action button does not close the dialog by itself, which leaves OnRestore free to ask
    // first and stay open on a No.
    m_restore = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::ActionRole);
    m_restore->setAccessibleName(QStringLiteral("Restore"));
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_restore, &QPushButton::clicked, this, &CRestoreDialog::OnRestore);
    connect(m_table, &QTreeWidget::currentItemChanged, this, &CRestoreDialog::OnSelected);
    connect(m_compareWith, &QComboBox::currentIndexChanged, this, &CRestoreDialog::ShowDifferences);

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(tableLabel);
    topLayout->addWidget(m_table, 1);
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* compareRow = new QHBoxLayout;
    compareRow->addWidget(compareLabel);
    compareRow->addWidget(m_compareWith);
    compareRow->addStretch(1);
    bottomLayout->addLayout(compareRow);
    bottomLayout->addWidget(m_differences, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(bottom);
    split->setChildrenCollapsible(false);
    // The table above, room for the differences below; both grow with the dialog.
    split->setSizes({300, 240});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    // Wide enough for every column's words, so that no row is cut at the start.
    const QFontMetrics metrics = m_table->fontMetrics();
    // Adds up each column's widest text plus room around it: a widest text of 200 pixels with an
    // average character of 7 counts as 200 + 28 + 16 = 244.
    int wanted = 0;
    for (int column = 0; column < kColumns; ++column) {
        int widest = metrics.horizontalAdvance(m_table->headerItem()->text(column));
        for (QTreeWidgetItemIterator it(m_table); *it; ++it) {
            // Headings span all the columns, so their length must not widen the first one.
            if ((*it)->data(0, kBackupRole).toInt() != kGroupRow)
                widest = std::max(widest, metrics.horizontalAdvance((*it)->text(column)));
        }
        // The cell's margins and the heading's sort mark.
        wanted += widest + 4 * metrics.averageCharWidth() + 16;
    }
    // Rows under a heading are indented by one level.
    wanted += m_table->indentation();
    // Within the screen, frame included: on a small one the table scrolls sideways instead.
    const QRect room = screen()->availableGeometry().adjusted(0, 0, -kFrameRoom, -kFrameRoom);
    // With 1000 wanted, the width is 1060; where the screen leaves 984 after the frame's room, it
    // is 984. The height is 620 or what the screen leaves, whichever is less.
    resize(std::min(std::max(900, wanted + 60), room.width()), std::min(620, room.height()));

    // The first backup, of this controller where there are groups.
    for (QTreeWidgetItemIterator it(m_table); *it; ++it) {
        // With groups the iterator meets a heading first, so headings are passed over until a real
        // backup turns up.
        if ((*it)->data(0, kBackupRole).toInt() != kGroupRow) {
            m_table->setCurrentItem(*it);
            break;
        }
    }
    // Also settles the combo box, the message and the Restore button when no row became current
    // and so no signal came.
    OnSelected();
}

// A missing record and a record with an unknown result are told apart: "not recorded" against "not
// known whether it was sent". The switch has no default, so the compiler can point out a result
// added later without words.
QString CRestoreDialog::AfterWords(const std::optional<BackupRecord>& record) {
    if (!record)
        return QStringLiteral("not recorded");
    switch (record->result) {
    case BackupResult::Verified:
        return QStringLiteral("sent and verified");
    case BackupResult::Different:
        return QStringLiteral("sent; the controller held something else");
    case BackupResult::NotReadBack:
        return QStringLiteral("sent, not read back");
    case BackupResult::Refused:
        return QStringLiteral("sent; the controller refused it");
    case BackupResult::NotSent:
        return QStringLiteral("nothing sent");
    case BackupResult::NotKnown:
        break;
    }
    return QStringLiteral("not known whether it was sent");
}

// AddRow derives the sort key from these words: it reads a leading number and looks for "none" at
// the start. Change the wording only together with that code.
QString CRestoreDialog::DifferencesWords(const Listed& backup) const {
    if (!backup.settings)
        return QStringLiteral("cannot be read");
    if (!m_held)
        return QStringLiteral("never programmed");
    const std::size_t differ =
        CompareWithHeld(*backup.settings, ActiveZoneCount(*backup.settings), *m_held)
            .differences.size();
    return differ == 0   ? QStringLiteral("none: held by the controller")
           : differ == 1 ? QStringLiteral("1 field")
                         : QStringLiteral("%1 fields").arg(differ);
}

// A null group puts the row at the top level. The Taken key counts down from the number of
// backups: of three, index 0 gets "00000003" and index 2 gets "00000001", so the first listed
// counts as the newest.
void CRestoreDialog::AddRow(QTreeWidgetItem* group, int index) {
    const Listed& backup = m_backups[static_cast<std::size_t>(index)];
    const QString setup =
        backup.record ? FromFileSystemName(backup.record->setup) : QStringLiteral("not recorded");
    const QStringList texts = {QString::fromStdString(backup.file.DisplayTime()), setup,
                               Latin1(backup.controller), AfterWords(backup.record),
                               DifferencesWords(backup)};
    auto* row = group ? new CSortedItem(group, texts) : new CSortedItem(m_table, texts);
    row->setData(0, kBackupRole, index);
    // Lower case keeps capitals from splitting the order. The keys set here for Taken and
    // Differences are replaced below.
    for (int column = 0; column < kColumns; ++column) {
        row->setData(column, kSortRole, texts[column].toLower());
        row->setToolTip(column, texts[column]);
    }
    // Newest as the backups were listed (by when they were written); the number of fields as
    // a number.
    row->setData(kTaken, kSortRole,
                 QStringLiteral("%1").arg(m_backups.size() - static_cast<std::size_t>(index), 8, 10,
                                          QLatin1Char('0')));
    const QString count = texts[kDifferences].section(QLatin1Char(' '), 0, 0);
    bool isNumber = false;
    const int fields = count.toInt(&isNumber);
    // Padded to four digits because keys compare as text, where "12" would come before "2". "12
    // fields" gives "0012" and "none: held by the controller" gives "0000". Words without a
    // number, such as "cannot be read", give "9999" and so come after the counts in ascending
    // order.
    row->setData(kDifferences, kSortRole,
                 QStringLiteral("%1").arg(isNumber ? fields
                                          : texts[kDifferences].startsWith(QStringLiteral("none"))
                                              ? 0
                                              : 9999,
                                          4, 10, QLatin1Char('0')));
}

// The order matters: FillCompareWith leaves out the chosen backup, and ShowDifferences reads the
// entry that FillCompareWith made current. No item at all is treated like a heading.
void CRestoreDialog::OnSelected() {
    const QTreeWidgetItem* item = m_table->currentItem();
    m_chosen = item ? item->data(0, kBackupRole).toInt() : kGroupRow;
    FillCompareWith();
    ShowDifferences();
}

void CRestoreDialog::FillCompareWith() {
    // Clearing and filling change the current index, which would call ShowDifferences halfway
    // through. An empty combo box has no data, and toInt() would turn that into 0, the index of a
    // real backup.
    const QSignalBlocker quiet(m_compareWith);
    m_compareWith->clear();
    // As the first entry added it becomes the current one, so each newly selected backup is
    // compared with the controller first.
    m_compareWith->addItem(QStringLiteral("the Zone Controller (what it holds now)"), kGroupRow);
    if (m_chosen == kGroupRow)
        return;
    const Listed& chosen = m_backups[static_cast<std::size_t>(m_chosen)];
    // The other backups of the controller this one was read from.
    for (int i = 0; i < static_cast<int>(m_backups.size()); ++i) {
        const Listed& other = m_backups[static_cast<std::size_t>(i)];
        // Leaving out unreadable backups is what lets ShowDifferences use the settings of any
        // entry without checking them.
        if (i == m_chosen || !other.settings || other.file.controller != chosen.file.controller)
            continue;
        const QString setup =
            other.record ? FromFileSystemName(other.record->setup) + ", " : QString();
        // All three texts are filled in by one arg() call, so a "%1" within a setup's name is not
        // replaced in turn. A backup without a record shows no setup name, only "not recorded".
        m_compareWith->addItem(QStringLiteral("the backup of %1 (%2%3)")
                                   .arg(QString::fromStdString(other.file.DisplayTime()), setup,
                                        AfterWords(other.record)),
                               i);
    }
}

// Settles the cases from the least known to the most: no backup chosen, an unreadable one, a
// comparison with another backup, a controller never programmed, and last the comparison with what
// the controller holds.
void CRestoreDialog::ShowDifferences() {
    if (m_chosen == kGroupRow) {
        m_differences->ShowMessage(QStringLiteral("Select a backup."));
        m_restore->setEnabled(false);
        return;
    }
    const Listed& chosen = m_backups[static_cast<std::size_t>(m_chosen)];
    // Depends on the chosen backup alone; what it is compared with makes no difference to
    // restoring it.
    m_restore->setEnabled(chosen.settings.has_value());
    if (!chosen.settings) {
        m_differences->ShowMessage(QStringLiteral("This backup cannot be read: %1.")
                                       .arg(FromFileSystemName(chosen.unreadable)));
        return;
    }
    // An unreadable selection returns before this and leaves the settings of an earlier one here.
    // The disabled button and the check in OnRestore keep those from being accepted.
    m_settings = *chosen.settings;
    const int other = m_compareWith->currentData().toInt();
    if (other != kGroupRow) {
        // The settings are present, as FillCompareWith lists only backups that have them.
        const ConfigSettings& theirs = *m_backups[static_cast<std::size_t>(other)].settings;
        m_differences->SetHeldHeading(QStringLiteral("Other backup"));
        // The second member stays empty: both sides come from backups already read, so there are
        // no unreadable lines of an answer to report.
        m_differences->Show(
            HeldComparison{CompareConfigurations(m_settings, theirs, ActiveZoneCount(m_settings)),
                           {}},
            QStringLiteral("The two backups hold the same configuration."), QString());
        return;
    }
    // Set before the check below, so that a heading left from another backup does not remain.
    m_differences->SetHeldHeading(QStringLiteral("Zone Controller"));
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
    // Checked here as well as through the button, since the settings of the chosen backup are what
    // gets sent.
    if (m_chosen == kGroupRow || !m_backups[static_cast<std::size_t>(m_chosen)].settings)
        return;
    const Listed& chosen = m_backups[static_cast<std::size_t>(m_chosen)];
    std::string warning;
    // The warning goes in front of the usual question, so there is one box to answer even for
    // another controller's backup.
    if (chosen.other)
        warning = BackupOwnerWarning(chosen.record, m_attached, NamesFrom(m_dataFolder)) + "\n";
    const std::string question = warning + "Send the backup of " + Chosen().DisplayTime() +
                                 " to the Zone Controller?\nWhat the controller holds now is "
                                 "backed up first, and the backup is read back after sending.";
    // No is the default and leaves the dialog open with its selection. Yes closes it, and the
    // accepted signal makes CControllerCommands start the restoring run.
    if (AskDefaultNo(question, chosen.other ? BoxIcon::Exclamation : BoxIcon::Question,
                     BoxButtons::YesNo) == BoxAnswer::Yes)
        accept();
}
