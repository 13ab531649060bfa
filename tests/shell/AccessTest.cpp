#include "AccessEventRecorder.h"
#include "FrameLinkNotify.h"
#include "MainFrm.h"
#include "ShellTestSupport.h"
#include "resource.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace {

class AccessTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteSetup("setup.pxc", "Default");
        ASSERT_TRUE(Start());
    }

    // The status bar's text pane: the one label that shows the pane's text.
    QLabel* TextPane() const {
        QLabel* pane = nullptr;
        for (QLabel* label : Frame()->statusBar()->findChildren<QLabel*>()) {
            if (label->text() == Frame()->PaneText()) {
                EXPECT_EQ(pane, nullptr) << "two labels show the pane's text";
                pane = label;
            }
        }
        EXPECT_NE(pane, nullptr);
        return pane;
    }

    static QString AccessibleName(QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
};

} // namespace

TEST_F(AccessTest, StatusPaneReadsAsItsTextAndAnnouncesEachConnectionChange) {
    QLabel* pane = TextPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(AccessibleName(pane), "Zone Controller is NOT connected.");
    struct Case {
        QEvent::Type notification;
        const char* text;
    };
    const Case cases[] = {
        {kControllerConnectedEvent, "Zone Controller is connected."},
        {kControllerLostEvent, "Zone Controller is NOT connected."},
    };
    for (const Case& c : cases) {
        AccessEventRecorder recorder;
        QCoreApplication::postEvent(Frame(), new QEvent(c.notification));
        ASSERT_TRUE(WaitUntil([&] { return Frame()->PaneText() == c.text; }));
        EXPECT_EQ(AccessibleName(pane), c.text);
        EXPECT_EQ(recorder.Count(pane, QAccessible::NameChanged, c.text), 1) << c.text;
    }
}

TEST_F(AccessTest, StatusPaneReadsAsTheHighlightedCommandsPrompt) {
    QLabel* pane = TextPane();
    ASSERT_NE(pane, nullptr);
    QMenu* file = Frame()->TopMenu(0);
    file->popup(Frame()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(WaitUntil([file] { return file->isVisible(); }));
    AccessEventRecorder recorder;
    file->setActiveAction(Frame()->Command(ID_FILE_OPEN));
    EXPECT_EQ(AccessibleName(pane), "Open an existing document");
    EXPECT_EQ(recorder.Count(pane, QAccessible::NameChanged, "Open an existing document"), 1);
    file->hide();
    ASSERT_TRUE(WaitUntil([this] { return Frame()->AreIndicatorsVisible(); }));
    EXPECT_EQ(AccessibleName(pane), "Zone Controller is NOT connected.");
}
