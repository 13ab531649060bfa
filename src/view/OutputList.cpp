#include "OutputList.h"

#include "FileDialog.h"
#include "FileSystemName.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "SetupFile.h"
#include "resource.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

const QString kDefaultFile = QStringLiteral("output.txt");

// Marks the note on the list's first line.
constexpr int kNoteRole = Qt::UserRole + 1;
// The bytes a line came as.
constexpr int kBytesRole = Qt::UserRole + 2;

// The selected items from top to bottom (the selection keeps the order of clicking).
std::vector<const QListWidgetItem*> SelectedInListOrder(const QListWidget* list) {
    std::vector<const QListWidgetItem*> items;
    for (const QListWidgetItem* item : list->selectedItems())
        items.push_back(item);
    // Rows are compared at the time of the call, since trimming the list shifts them.
    std::sort(items.begin(), items.end(),
              [list](const auto* a, const auto* b) { return list->row(a) < list->row(b); });
    return items;
}

} // namespace

const QString COutputList::kOlderLinesNote =
    QStringLiteral("Older lines are not shown: this list keeps the newest 10 000; the keystroke "
                   "log has every line.");

COutputList::COutputList(QListWidget* list) : QObject(list), m_list(list) {
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    m_menu = new QMenu(m_list);
    m_menu->setAccessibleName(QStringLiteral("Output list menu"));
    // Ctrl+A is About in this window, so Select All shows no key. Copy's key is the list's
    // own; the open menu takes it too, and shows it as Qt names it.
    m_copy = AddCommand(ID_OUTPUT_COPY, "&Copy",
                        "Copy the selected output lines and put them on the Clipboard",
                        &COutputList::OnOutputCopy);
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    m_selectAll = AddCommand(ID_OUTPUT_SELECT_ALL, "Select &All", "Select every output line",
                             &COutputList::OnOutputSelectAll);
    m_menu->addSeparator();
    m_saveAs = AddCommand(ID_OUTPUT_SAVE_AS, "&Save Output As...",
                          "Save every output line to a text file", &COutputList::OnOutputSaveAs);
    connect(m_list, &QWidget::customContextMenuRequested, this, &COutputList::ShowContextMenu);
}

QAction* COutputList::AddCommand(int id, const char* text, const char* prompt,
                                 std::function<void(COutputList*)> run) {
    auto* action = new QAction(QString::fromLatin1(text), m_menu);
    action->setData(id);
    action->setStatusTip(QString::fromLatin1(prompt));
    // Passing this as the context ends the connection with the object. The wrapper also lets
    // OnOutputSaveAs stand beside the void commands: its result is dropped here.
    connect(action, &QAction::triggered, this, [this, run] { run(this); });
    m_menu->addAction(action);
    return action;
}

void COutputList::ShowContextMenu(const QPoint& position) {
    // The states are worked out as the menu opens, so nothing has to keep them current while lines
    // come and go.
    m_copy->setEnabled(!m_list->selectedItems().isEmpty());
    m_selectAll->setEnabled(m_list->count() > 0);
    m_saveAs->setEnabled(m_list->count() > 0);
    // The position counts from the list's viewport, not from its outer frame. popup returns at
    // once and the chosen action runs later.
    m_menu->popup(m_list->viewport()->mapToGlobal(position));
}

// Scrolling lays out every item, so the lines added in one go are followed once, when the
// event loop comes round; until then the list counts as still at its end.
void COutputList::Append(const QString& text, const QByteArray& bytes) {
    const QScrollBar* bar = m_list->verticalScrollBar();
    // Taken before the item goes in: afterwards the maximum may have grown, and a list at its end
    // would look scrolled up.
    const bool atEnd = m_followPending || bar->value() >= bar->maximum();
    auto* item = new QListWidgetItem(text);
    item->setData(kBytesRole, bytes);
    m_list->addItem(item);
    DropOldest();
    if (!atEnd || m_followPending)
        return;
    // Of three lines added in one go, the first sets the flag and starts the timer, and the other
    // two return above; one scroll then shows them all.
    m_followPending = true;
    QTimer::singleShot(0, this, [this] {
        m_followPending = false;
        m_list->scrollToBottom();
    });
}

// Clear output removes the note with the lines, so it is found by its mark, not remembered.
void COutputList::DropOldest() {
    const bool noted = m_list->count() > 0 && m_list->item(0)->data(kNoteRole).toBool();
    // The note does not count as a line. At 10 001 lines without a note it is inserted, making 10
    // 002 items, and the loop below removes one, which leaves the note and 10 000 lines.
    if (m_list->count() - (noted ? 1 : 0) <= kMaxLines)
        return;
    if (!noted) {
        auto* note = new QListWidgetItem(kOlderLinesNote);
        note->setData(kNoteRole, true);
        // The note carries bytes like any line, or a saved file would have an empty line in its
        // place.
        note->setData(kBytesRole, kOlderLinesNote.toUtf8());
        m_list->insertItem(0, note);
    }
    // Row 1 is the oldest line, as row 0 holds the note by now. takeItem hands the item over to
    // the caller, hence the delete.
    while (m_list->count() - 1 > kMaxLines)
        delete m_list->takeItem(1);
}

void COutputList::OnOutputCopy() {
    const std::vector<const QListWidgetItem*> items = SelectedInListOrder(m_list);
    if (items.empty())
        return;
    QStringList lines;
    for (const QListWidgetItem* item : items)
        lines.append(item->text());
    // Line feeds stand between the lines only; the last one gets none.
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    g_logFile.WriteEntry("Copied %zu output lines to the Clipboard", items.size());
}

void COutputList::OnOutputSelectAll() {
    m_list->selectAll();
}

bool COutputList::OnOutputSaveAs() {
    const QString chosen =
        AskFileName(m_list->window(),
                    {QStringLiteral("Save Output As"), QStringLiteral("Text Files (*.txt)"),
                     QStringLiteral("txt"), false},
                    kDefaultFile);
    // An empty name means the user cancelled, which needs no message.
    if (chosen.isEmpty())
        return false;
    std::vector<std::uint8_t> bytes;
    for (int row = 0; row < m_list->count(); ++row) {
        // A line break inside an item is written as it is, so one item can fill several lines of
        // the file.
        const QByteArray line = m_list->item(row)->data(kBytesRole).toByteArray();
        bytes.insert(bytes.end(), line.cbegin(), line.cend());
        bytes.push_back('\n');
    }
    const std::string path = ToFileSystemName(QFileInfo(chosen).absoluteFilePath());
    std::string reason;
    if (!CSetupFile::Replace(path, bytes, reason)) {
        ShowMessageBox("Cannot save the output list to \"" + path + "\": " + reason + ".",
                       BoxIcon::Stop);
        return false;
    }
    g_logFile.WriteEntry("Saved %d output lines to %s", m_list->count(), path.c_str());
    return true;
}

bool COutputList::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched != m_list || (type != QEvent::ShortcutOverride && type != QEvent::KeyPress))
        return QObject::eventFilter(watched, event);
    if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
        return QObject::eventFilter(watched, event);
    // The list takes its own Copy key before the window's Edit > Copy, which serves fields.
    event->accept();
    // Accepting the ShortcutOverride makes Qt deliver the key to the list as a KeyPress instead of
    // firing the window's shortcut. Copying waits for that KeyPress, so one press copies once.
    if (type == QEvent::KeyPress)
        OnOutputCopy();
    return true;
}
