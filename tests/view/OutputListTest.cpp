/*
 * Exercises the output list through the view: lines are appended, then the scroll position, the
 * kept lines, the clipboard, the context menu and the saved file are checked. One AppendOutput
 * call makes one list item even when its text holds a line break, and copying and saving count it
 * as one line. The byte \xE9 reaches the clipboard as the UTF-8 pair \xC3\xA9 but is saved as the
 * single byte it was. Saving needs no dialog, because a prepared answer supplies the path.
 */
#include "OutputList.h"
#include "FileDialog.h"
#include "FileSystemName.h"
#include "PlatformFiles.h"
#include "ViewFixture.h"
#include "resource.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cerrno>
#ifdef _WIN32
#include "Win32Text.h"

#include <windows.h>
#endif

namespace {

// The system's reason for a file in a folder that is not there.
std::string MissingFolder() {
#ifdef _WIN32
    // Windows tells a missing folder from a missing file, so the folder's code is needed here;
    // ENOENT covers both.
    return WindowsErrorText(ERROR_PATH_NOT_FOUND);
#else
    return SystemErrorText(ENOENT);
#endif
}

class OutputListTest : public ViewTest {
protected:
    QListWidget* List() const { return Form().output; }
    QScrollBar* Bar() const { return List()->verticalScrollBar(); }
    // Pending events are handled first, so that layout and scrolling are up to date when the
    // rectangle is read. The last line must lie wholly inside the viewport. Call this with at
    // least one line in the list, as item(-1) is null.
    bool ShowsLastLine() const {
        QApplication::processEvents();
        const QRect last = List()->visualItemRect(List()->item(List()->count() - 1));
        return List()->viewport()->rect().contains(last);
    }
    void AddLines(int count) {
        // Numbering goes on from the current count: after 40 lines the next is "Splitter 41: Ok".
        for (int i = 0; i < count; ++i)
            view->AppendOutput("Splitter " + std::to_string(List()->count() + 1) + ": Ok");
    }
    QAction* MenuCommand(int id) const {
        for (QAction* action : view->OutputList()->ContextMenu()->actions())
            if (action->data().toInt() == id)
                return action;
        return nullptr;
    }
    // Installs an answer that returns the path, saves, puts the earlier answer back and reads the
    // file without newline translation. An empty result can mean an empty file or one that could
    // not be opened.
    std::string SavedAs(const QString& path) {
        const FileDialogAnswer previous = SetFileDialogAnswer(
            [path](QWidget*, const FileDialogRequest&, const QString&) { return path; });
        view->OutputList()->OnOutputSaveAs();
        SetFileDialogAnswer(previous);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
};

// A terminal's rule: a list showing its end follows new lines; one scrolled up to read stays.
TEST_F(OutputListTest, NewLinesStayInSightOnlyWhileTheListShowsItsEnd) {
    AddLines(40);
    EXPECT_TRUE(ShowsLastLine());
    ASSERT_GT(Bar()->maximum(), 0) << "the list must be too short for its lines";
    EXPECT_EQ(Bar()->value(), Bar()->maximum());

    Bar()->setValue(3);
    AddLines(5);
    EXPECT_FALSE(ShowsLastLine());
    EXPECT_EQ(Bar()->value(), 3);

    Bar()->setValue(Bar()->maximum());
    view->AppendOutput("two\nlines");
    EXPECT_TRUE(ShowsLastLine());
    EXPECT_EQ(Bar()->value(), Bar()->maximum());

    // Cleared, the list starts at its end again.
    view->OnClearOutput();
    AddLines(40);
    EXPECT_TRUE(ShowsLastLine());
}

// A flood of diagnostics must not grow the list without end: the newest lines stay, the note
// comes once, and after Clear output the count starts again.
TEST_F(OutputListTest, KeepsTheNewestLinesWithOneNoteSayingSo) {
    constexpr int kMax = COutputList::kMaxLines;
    AddLines(kMax);
    EXPECT_EQ(List()->count(), kMax);
    EXPECT_EQ(List()->item(0)->text(), "Splitter 1: Ok");
    // Five lines past the limit push out the five oldest, so the note is item 0, "Splitter 6: Ok"
    // item 1 and the newest item kMax. The note is not counted in the limit, hence kMax + 1 items.
    for (int i = 0; i < 5; ++i)
        view->AppendOutput("flood " + std::to_string(i + 1));
    ASSERT_EQ(List()->count(), kMax + 1);
    EXPECT_EQ(List()->item(0)->text(), COutputList::kOlderLinesNote);
    EXPECT_EQ(List()->item(1)->text(), "Splitter 6: Ok");
    EXPECT_EQ(List()->item(kMax)->text(), "flood 5");
    EXPECT_TRUE(ShowsLastLine());

    view->OnClearOutput();
    AddLines(kMax);
    EXPECT_EQ(List()->count(), kMax);
    EXPECT_NE(List()->item(0)->text(), COutputList::kOlderLinesNote);
}

TEST_F(OutputListTest, CtrlCCopiesTheSelectedLinesInListOrder) {
    view->AppendOutput("A");
    view->AppendOutput("B 100% \xE9");
    view->AppendOutput("two\nlines");
    view->AppendOutput("D");
    QGuiApplication::clipboard()->setText("before");
    List()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "nothing selected";

    // Selected from the bottom up, so the copied text shows that the order comes from the list and
    // not from the selecting.
    List()->item(2)->setSelected(true);
    List()->item(1)->setSelected(true);
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "B 100% \xC3\xA9\ntwo\nlines");
    const std::vector<std::string> entries = log.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), "Copied 2 output lines to the Clipboard");

    // The fields' Copy is theirs: a field with a selection still copies its own text.
    QLineEdit* label = Form().labels[0];
    TypeInto(label, "Lobby");
    label->selectAll();
    view->OnEditCopy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Lobby");
}

TEST_F(OutputListTest, ContextMenuOffersCopySelectAllAndSaveAsWhenTheyApply) {
    // The event goes straight to the viewport, and the menu is hidden again so that the popup does
    // not stay open for the rest of the test. The menu is opened anew after lines or selection
    // change, before the test reads which commands are enabled.
    const auto openMenu = [this] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                List()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(List()->viewport(), &event);
        QMenu* menu = view->OutputList()->ContextMenu();
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
    };
    openMenu();
    for (int id : {ID_OUTPUT_COPY, ID_OUTPUT_SELECT_ALL, ID_OUTPUT_SAVE_AS}) {
        ASSERT_NE(MenuCommand(id), nullptr) << id;
        EXPECT_FALSE(MenuCommand(id)->isEnabled()) << id;
        EXPECT_FALSE(MenuCommand(id)->statusTip().isEmpty()) << id;
    }
    EXPECT_EQ(MenuCommand(ID_OUTPUT_COPY)->text(), "&Copy");
    EXPECT_EQ(MenuCommand(ID_OUTPUT_COPY)->shortcut(), QKeySequence::Copy);
    EXPECT_EQ(MenuCommand(ID_OUTPUT_SELECT_ALL)->text(), "Select &All");
    EXPECT_EQ(MenuCommand(ID_OUTPUT_SAVE_AS)->text(), "&Save Output As...");

    AddLines(3);
    openMenu();
    EXPECT_FALSE(MenuCommand(ID_OUTPUT_COPY)->isEnabled());
    EXPECT_TRUE(MenuCommand(ID_OUTPUT_SELECT_ALL)->isEnabled());
    EXPECT_TRUE(MenuCommand(ID_OUTPUT_SAVE_AS)->isEnabled());
    MenuCommand(ID_OUTPUT_SELECT_ALL)->trigger();
    EXPECT_EQ(List()->selectedItems().size(), 3);
    openMenu();
    ASSERT_TRUE(MenuCommand(ID_OUTPUT_COPY)->isEnabled());
    MenuCommand(ID_OUTPUT_COPY)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Splitter 1: Ok\nSplitter 2: Ok\nSplitter 3: Ok");
}

TEST_F(OutputListTest, SaveOutputAsWritesEveryLineAsItsBytes) {
    const QTemporaryDir folder;
    view->AppendOutput("A");
    view->AppendOutput("B 100% \xE9");
    view->AppendOutput("two\nlines");
    const QString path = folder.filePath(QString::fromUtf8("Z\xC3\xBCrich output.txt"));
    // In the file the last item ends in a newline too, while copied text has newlines only between
    // items.
    EXPECT_EQ(SavedAs(path), "A\nB 100% \xE9\ntwo\nlines\n");
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_EQ(log.Entries().back(), "Saved 3 output lines to " + ToFileSystemName(path));
    // A second save replaces the file.
    view->OnClearOutput();
    view->AppendOutput("only");
    EXPECT_EQ(SavedAs(path), "only\n");

    // Cancelled: nothing is written.
    const FileDialogAnswer previous = SetFileDialogAnswer(
        [](QWidget*, const FileDialogRequest&, const QString&) { return QString(); });
    // An empty path stands for a cancelled dialog, and the false result tells the caller that
    // nothing was saved.
    EXPECT_FALSE(view->OutputList()->OnOutputSaveAs());
    SetFileDialogAnswer(previous);

    // A folder that is not there: the box names the file and the reason.
    const QString missing = folder.filePath("gone/output.txt");
    // Called for the box it raises, so the returned text is ignored. The new temporary folder
    // holds no "gone" folder.
    SavedAs(missing);
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].text, "Cannot save the output list to \"" +
                                            ToFileSystemName(missing) + "\": " + MissingFolder() +
                                            ".");
    EXPECT_EQ(recorder.Boxes()[0].icon, BoxIcon::Stop);
}

} // namespace
