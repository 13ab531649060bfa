// The session or the terminal ending closes the window as its close button does, offscreen,
// with the save question answered by script.

#include "SessionEnd.h"
#include "MainFrm.h"
#include "PxcconfigView.h"
#include "ShellTestSupport.h"
#include "pxcconfigDoc.h"

#include <QFile>
#include <QLineEdit>

namespace {

class SessionEndTest : public ShellTest {
protected:
    QByteArray Saved() const {
        QFile file(Folder() + QStringLiteral("/site.pxc"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(SessionEndTest, AModifiedSetupAsksAndCancelKeepsEverything) {
    struct Case {
        const char* name;
        BoxAnswer answer;
        bool ends;
        bool saved;
    };
    const Case cases[] = {
        {"Cancel", BoxAnswer::Cancel, false, false},
        {"No", BoxAnswer::No, true, false},
        {"Yes", BoxAnswer::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString site = WriteSetup("site.pxc", "Lobby");
        const QByteArray before = Saved();
        ASSERT_TRUE(Start({site}));
        Frame()->GetActiveView()->Controls().labels[0]->setText(QStringLiteral("Terrace"));
        m_app->Setup()->SetModifiedFlag();
        m_boxes.Clear();
        m_boxes.Queue(c.answer);

        EXPECT_EQ(CloseBeforeSessionEnds(Frame()), c.ends);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_NE(m_boxes.Boxes()[0].text.find("Save changes to"), std::string::npos);
        EXPECT_EQ(Frame()->isVisible(), !c.ends);
        EXPECT_EQ(m_app->Setup()->IsModified(), !c.saved);
        EXPECT_EQ(Saved() != before, c.saved);
        if (c.ends) {
            // Closed once, the window is not asked again (the session's end follows its query).
            m_boxes.Clear();
            EXPECT_TRUE(CloseBeforeSessionEnds(Frame()));
            EXPECT_TRUE(m_boxes.Boxes().empty());
        }
        m_app->ExitInstance();
        m_app.reset();
    }
}
