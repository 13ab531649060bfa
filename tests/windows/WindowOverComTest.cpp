#include "ControllerCommands.h"
#include "FileDialog.h"
#include "MainFrm.h"
#include "PortPane.h"
#include "PxcconfigView.h"
#include "ShellTestSupport.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>

#include <cstdlib>

namespace {

constexpr const char* kProgrammed = "Zone Controller was successfully programmed.";
constexpr const char* kVerified = "Verified: the Zone Controller holds the configuration sent.";
// A setup named in two scripts, so that every path on the way is a wide one.
const QString kSite = QString::fromUtf8("Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC");

// The window on the platform it runs with, on a simulated Zone Controller behind the COM port
// that the test's wine prefix maps (PXC_TEST_COM_PORT); the report goes to PXC_TEST_REPORT_PDF.
class MappedComPort : public ShellTest {
protected:
    void Run(int command) {
        m_seen = m_boxes.Boxes().size();
        Frame()->Command(command)->trigger();
    }
    std::string EndBox() {
        const bool ended = WaitUntil(
            [this] { return !Frame()->Controller()->IsBusy() && m_boxes.Boxes().size() > m_seen; },
            30000);
        return ended ? m_boxes.Boxes().back().text : "(no box)";
    }
    std::size_t m_seen = 0;
};

} // namespace

TEST_F(MappedComPort, TheWindowProgramsVerifiesSavesReopensAndExportsTheReport) {
    const char* port = std::getenv("PXC_TEST_COM_PORT");
    const char* pdf = std::getenv("PXC_TEST_REPORT_PDF");
    ASSERT_TRUE(port && pdf);
    qputenv("PXCCONFIG_PORT", port);
    const QString site = WriteSetup(kSite + ".pxc", "Lobby");
    ASSERT_TRUE(Start({site}));
    EXPECT_EQ(Frame()->windowTitle(), kSite + " - QR7 Paxmere Programmer 2");
    ASSERT_TRUE(WaitUntil(
        [this] { return Frame()->PaneText() == QStringLiteral("Zone Controller is connected."); },
        30000))
        << Frame()->PaneText().toStdString();
    // The port as Device Manager names it, not the device path that opens it.
    EXPECT_TRUE(Frame()->PortPane()->text().startsWith(QString::fromLatin1(port) + " \u2013 "))
        << Frame()->PortPane()->text().toStdString();

    Run(IDC_SEND_CONFIG);
    EXPECT_EQ(EndBox(), kProgrammed);
    // The controller holds a configuration now, so Send and Verify backs it up first.
    Run(ID_CONTROLLER_SENDVERIFY);
    EXPECT_EQ(EndBox(), kVerified);

    // Saved under its name and opened again by a new start.
    Frame()->GetActiveView()->Controls().labels[0]->setText(QStringLiteral("Front desk"));
    m_app->Setup()->SetGroupLabel("Front desk", 0);
    m_app->Setup()->SetModifiedFlag();
    EXPECT_TRUE(Frame()->Files().OnFileSave());
    m_app->ExitInstance();
    m_app.reset();
    ASSERT_TRUE(Start({site}));
    EXPECT_EQ(m_app->Setup()->GetGroupLabel(0), "Front desk");

    const FileDialogAnswer previous =
        SetFileDialogAnswer([pdf](QWidget*, const FileDialogRequest&, const QString&) {
            return QString::fromUtf8(pdf);
        });
    Run(ID_FILE_EXPORT_REPORT);
    SetFileDialogAnswer(previous);
    EXPECT_GT(QFileInfo(QString::fromUtf8(pdf)).size(), 0);
}
