#include "MainFrm.h"
#include "PxcconfigView.h"
#include "ShellTestSupport.h"
#include "resource.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>

namespace {

class OutputMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteSetup("setup.pxc", "Default");
        ASSERT_TRUE(Start());
        view = Frame()->GetActiveView();
        list = view->Controls().output;
        view->AppendOutput("Firmware Version 1.2");
        view->AppendOutput("Splitter 1: Ok");
    }

    CPxcconfigView* view = nullptr;
    QListWidget* list = nullptr;
};

} // namespace

// In the window, Ctrl+C is also Edit > Copy's key; in the output list it copies the lines,
// while Edit > Copy keeps its rule for text fields.
TEST_F(OutputMenuTest, CtrlCInTheOutputListCopiesItsLinesAndEditCopyStaysForFields) {
    list->setFocus(Qt::MouseFocusReason);
    list->selectAll();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Firmware Version 1.2\nSplitter 1: Ok");
    EXPECT_FALSE(Frame()->Command(ID_EDIT_COPY)->isEnabled());
    EXPECT_NE(ReadLog().find("Copied 2 output lines to the Clipboard\n"), std::string::npos);
}

// The context menu prompts in the status bar and logs its selections like the menu bar.
TEST_F(OutputMenuTest, ContextMenuPromptsAndLogsLikeTheMenuBar) {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            list->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list->viewport(), &event);
    QMenu* menu = view->OutputList()->ContextMenu();
    ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
    for (QAction* action : menu->actions()) {
        if (action->data().toInt() == ID_OUTPUT_SAVE_AS)
            menu->setActiveAction(action);
    }
    EXPECT_EQ(Frame()->PaneText(), "Save every output line to a text file");
    menu->hide();
    ASSERT_TRUE(WaitUntil([this] { return Frame()->AreIndicatorsVisible(); }));
    EXPECT_EQ(Frame()->PaneText(), "Zone Controller is NOT connected.");
    EXPECT_NE(ReadLog().find("Menu Select ID: 32802\n"), std::string::npos);
}
