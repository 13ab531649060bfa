/*
 * Checks that the program starts in a harmless state: the focus is in a zone code field rather
 * than on the send button, a frame shows which control has it, and the title tells unsaved
 * changes. The fixture starts zcsim and then the program, and goes on only when the window is
 * active and the controller connected. The tests then send real key events and read the focus, the
 * title and zcsim's log.
 */
#include "FocusFrames.h"
#include "FormControls.h"
#include "MainFrm.h"
#include "PxcconfigView.h"
#include "ShellTestSupport.h"
#include "ZcsimProcess.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The program started on site.pxc with a simulated Zone Controller attached.
class SafeStartTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(m_sim.Start());
        qputenv("PXCCONFIG_PORT", QByteArray::fromStdString(m_sim.LinkPath()));
        ASSERT_TRUE(Start({WriteSetup("site.pxc", "Lobby")}));
        // QApplication::focusWidget gives the focus of the active window, so the focus checks need
        // the window to be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        // A key that sent something by mistake would show in zcsim's log only with the link up.
        ASSERT_TRUE(WaitUntil([this] { return GetLinkDetected(); }));
    }
    void TearDown() override {
        // The program is closed before the simulator it is connected to.
        ShellTest::TearDown();
        m_sim.Stop();
    }
    bool GetLinkDetected() const {
        return Frame()->PaneText() == QStringLiteral("Zone Controller is connected.");
    }
    const CFormControls& Form() const { return Frame()->GetActiveView()->Controls(); }

    CZcsimProcess m_sim;
};

} // namespace

TEST_F(SafeStartTest, TheFormStartsInTheFirstZoneCodeFieldWithTheTabOrderKept) {
    EXPECT_EQ(QApplication::focusWidget(), Form().ZoneCode(0, 0));
    EXPECT_EQ(Form().ZoneCode(0, 0)->accessibleName(), "Group 91, component 1");
    // Send Configuration stays the first tab stop: Shift+Tab from the first field reaches it.
    QTest::keyClick(Form().ZoneCode(0, 0), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Form().sendConfig);
    // Tab goes back from the send button to the first field, so the two are neighbours in both
    // directions.
    QTest::keyClick(Form().sendConfig, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form().ZoneCode(0, 0));
}

TEST_F(SafeStartTest, SpaceRightAfterStartSendsNothing) {
    // Goes to whichever widget has the focus, as a user's key would. On a focused button, Space
    // would press it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Requests reach the controller in order: when the query sent next is the first it
    // sees, the Space sent nothing.
    Frame()->Command(ID_SYSTEMINFO_FIRMWARE)->trigger();
    std::string first;
    // The prefix fits any request, so the first one is caught whatever it is.
    ASSERT_TRUE(m_sim.WaitForLine("request ", CZcsimProcess::kTimeout, &first));
    EXPECT_EQ(first, "request 00 FD 06 01");
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(SafeStartTest, AFrameShowsWhereTheFocusIsButtonsIncluded) {
    const CFocusFrames* frames = m_app->FocusFrames();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->FramedWidget(), Form().ZoneCode(0, 0));
    // Three buttons or lists and a text field, to show that the frame follows the focus across
    // kinds of controls.
    for (QWidget* control : std::initializer_list<QWidget*>{Form().sendConfig, Form().audioClass,
                                                            Form().labels[4], Form().clearOutput}) {
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(frames->FramedWidget(), control) << control->accessibleName().toStdString();
        const auto* frame = Frame()->findChild<QFocusFrame*>();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        // The frame lies around the control, above the controls of the window.
        const QRect around(control->mapTo(frame->parentWidget(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(frame->geometry().contains(around));
        EXPECT_GT(frame->width(), control->width());
        // A child would be clipped to the control's own area, and the frame has to reach beyond
        // it.
        EXPECT_FALSE(control->isAncestorOf(frame));
    }
}

TEST_F(SafeStartTest, TheTitleMarksUnsavedChangesUntilSaved) {
    EXPECT_EQ(Frame()->windowTitle(), "site - QR7 Paxmere Programmer 2");
    // One typed character is enough to set the star; saving clears both the star and the modified
    // flag.
    QTest::keyClicks(Form().labels[0], "x");
    EXPECT_EQ(Frame()->windowTitle(), "site* - QR7 Paxmere Programmer 2");
    Frame()->Command(ID_FILE_SAVE)->trigger();
    EXPECT_FALSE(m_app->Setup()->IsModified());
    EXPECT_EQ(Frame()->windowTitle(), "site - QR7 Paxmere Programmer 2");
}
