#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QListWidget;
class QMenu;
class QWidget;

// The form's output list as a reader uses it: new lines stay in sight while the list shows
// its end, and lines can be copied (Ctrl+C or the context menu), all selected, or saved to a
// text file. It shows the system's text; each line keeps the bytes it came as (8-bit labels
// and device texts, file-system names), and is saved as those bytes, as the log has it. It
// belongs to the list and goes with it.
class COutputList : public QObject {
    Q_OBJECT
public:
    // The list keeps the newest lines only, so that a flood of diagnostics keeps memory flat;
    // the log has them all. The first line says so once lines have gone.
    static constexpr int kMaxLines = 10000;
    static const QString kOlderLinesNote;

    explicit COutputList(QListWidget* list);

    // Adds one item, unchanged. A list scrolled to its end (or not scrolled at all) shows the
    // new item once the event loop has run; a list the user scrolled up stays where it is.
    // Beyond kMaxLines the oldest line goes.
    void Append(const QString& text, const QByteArray& bytes);

    // The selected lines in list order, one per line, to the clipboard.
    void OnOutputCopy();
    void OnOutputSelectAll();
    // Asks for a text file and writes every line followed by a line feed; false when the user
    // cancelled or the file could not be written (a box said why).
    bool OnOutputSaveAs();

    // The context menu; its actions carry their command identifiers and status prompts.
    QMenu* ContextMenu() const { return m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddCommand(int id, const char* text, const char* prompt,
                        std::function<void(COutputList*)> run);
    void ShowContextMenu(const QPoint& position);
    void DropOldest();

    QListWidget* m_list;
    QMenu* m_menu;
    QAction* m_copy;
    QAction* m_selectAll;
    QAction* m_saveAs;
    bool m_followPending = false;
};
