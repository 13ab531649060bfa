/*
 * Runs the report commands through the main window's own menu actions and checks what reaches the
 * disk, the log, the output list and the message boxes. File and print dialogs are replaced by
 * functions that answer at once, boxes are recorded, and written PDF files are read back as text.
 * The facts learned from a controller are one object shared by the whole process, so the fixtures
 * empty it once the window has started and again at the end. Some tests fill these facts by hand;
 * the attached fixture gets them from a simulated controller over a port.
 */
#include "ConnectIdentification.h"
#include "ControllerCommands.h"
#include "ControllerFacts.h"
#include "FileDialog.h"
#include "HelpWindow.h"
#include "InstallationReport.h"
#include "InstallationView.h"
#include "MainFrm.h"
#include "PdfTools.h"
#include "PxcconfigView.h"
#include "ReportPrompts.h"
#include "ShellTestSupport.h"
#include "ZcsimProcess.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// Stands in for the desktop's PDF viewer.
class ViewerStub : public QObject {
    Q_OBJECT
public:
    // The addresses handed over, in order of arrival.
    QList<QUrl> opened;
public slots:
    // Qt calls this by its name, given as text to setUrlHandler, so it must stay a slot taking a
    // QUrl in a class with Q_OBJECT; a renamed slot would still compile.
    void Open(const QUrl& url) { opened.append(url); }
};

class ReportCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteSetup("setup.pxc", "Front desk");
        ASSERT_TRUE(Start());
        LearnedFromController().Clear();
    }
    // The dialog answers refer to local variables of the test that set them, so they are taken out
    // before the next test can reach them.
    void TearDown() override {
        SetFileDialogAnswer({});
        SetPrintPrompt({});
        LearnedFromController().Clear();
        ShellTest::TearDown();
    }
    // The tests look at the results right after this call, so they rely on the command having run
    // to its end by then.
    void Trigger(int id) { Frame()->Command(id)->trigger(); }
    QString Pdf(const char* name) const { return Folder() + QLatin1Char('/') + name; }
    // Export Report answered with this file; the suggestion the dialog was given.
    QString ExportTo(const QString& path) {
        QString suggested;
        // The answer stays in place after ExportTo returns but refers to this call's variables, so
        // a further export in the same test has to go through ExportTo again. An empty path counts
        // as cancelling the dialog.
        SetFileDialogAnswer([&](QWidget*, const FileDialogRequest&, const QString& offered) {
            suggested = offered;
            return path;
        });
        Trigger(ID_FILE_EXPORT_REPORT);
        // Filled in while the command runs; it stays empty if the command never asked for a file.
        return suggested;
    }
};

// The window on a simulated controller of two splitters, with nothing asked on connect.
class AttachedControllerReportTest : public ReportCommandsTest {
protected:
    // Calls ShellTest::SetUp and skips the one of ReportCommandsTest, which would start the window
    // before there is a port to connect to.
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(m_sim.Start());
        // The simulator has to run and its port has to be in the environment before Start, so that
        // the window finds the controller when it connects.
        qputenv("PXCCONFIG_PORT", QByteArray::fromStdString(m_sim.LinkPath()));
        // Without this, connecting could bring up a question; the test below lets a run identify
        // the controller instead.
        CConnectIdentification::SetEnabled(false);
        ASSERT_TRUE(Start({WriteSetup("setup.pxc", "Front desk")}));
        LearnedFromController().Clear();
        ASSERT_TRUE(WaitUntil([this] {
            return Frame()->PaneText() == QStringLiteral("Zone Controller is connected.");
        }));
    }
    // The simulator stops last, so the controller is still there while the window is taken down.
    void TearDown() override {
        ReportCommandsTest::TearDown();
        m_sim.Stop();
    }
    CZcsimProcess m_sim;
};

TEST_F(ReportCommandsTest, MenusHoldTheCommandsWithPromptsAndHelp) {
    const QList<QAction*> file = Frame()->TopMenu(0)->actions();
    const qsizetype exit = file.indexOf(Frame()->Command(ID_APP_EXIT));
    // indexOf gives -1 for a missing action, and the checks below go back five places from Exit;
    // stopping here keeps those indexes inside the list.
    ASSERT_GE(exit, 5);
    EXPECT_TRUE(file[exit - 1]->isSeparator());
    EXPECT_EQ(file[exit - 2], Frame()->Command(ID_FILE_OPEN_REPORT));
    EXPECT_EQ(file[exit - 3], Frame()->Command(ID_FILE_PRINT_REPORT));
    EXPECT_EQ(file[exit - 4], Frame()->Command(ID_FILE_EXPORT_REPORT));
    EXPECT_TRUE(file[exit - 5]->isSeparator());
    EXPECT_TRUE(Frame()->TopMenu(2)->actions().contains(Frame()->Command(ID_VIEW_INSTALLATION)));
    // The export command must stay the first row: the menu check further down compares the status
    // pane with commands[0].
    const struct {
        int id;
        const char* text;
        const char* prompt;
    } commands[] = {
        {ID_FILE_EXPORT_REPORT, "Export &Report...",
         "Write the installation report of the active setup as a PDF file"},
        {ID_FILE_PRINT_REPORT, "&Print...", "Print the installation report of the active setup"},
        {ID_VIEW_INSTALLATION, "&Installation",
         "Show a picture of the installation: its splitters, zones and groups"},
        {ID_FILE_OPEN_REPORT, "Open Rep&ort",
         "Show the installation report written last in the desktop's PDF viewer"},
    };
    for (const auto& c : commands) {
        EXPECT_EQ(Frame()->Command(c.id)->text(), c.text);
        EXPECT_EQ(Frame()->Command(c.id)->statusTip(), c.prompt);
        EXPECT_EQ(CHelpWindow::PageForContext(HID_BASE_COMMAND + c.id), "report.html");
    }

    QMenu* menu = Frame()->TopMenu(0);
    // The menu is really opened, as the prompt appears in the pane only when an item of it is
    // highlighted.
    menu->popup(Frame()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
    menu->setActiveAction(Frame()->Command(ID_FILE_EXPORT_REPORT));
    EXPECT_EQ(Frame()->PaneText(), commands[0].prompt);
    menu->hide();
    // The indicators come back through the event loop after the menu closes, hence the wait.
    ASSERT_TRUE(WaitUntil([this] { return Frame()->AreIndicatorsVisible(); }));
    EXPECT_NE(ReadLog().find("Menu Select ID: 32850\n"), std::string::npos);
}

TEST_F(ReportCommandsTest, ExportWritesWhatTheFormShows) {
    // The label is typed into the form only, so the export has to carry the form into the setup
    // before it builds the report.
    Frame()->GetActiveView()->Controls().labels[1]->setText(QString::fromLatin1("Caf\xE9 Nord"));
    LearnedFromController().StartFirmware();
    LearnedFromController().AddFirmware(0, 2, 5);
    const QString pdf = Pdf("site.pdf");
    // The suggestion is made from the setup's file: setup.pxc gives "setup report.pdf" in the same
    // folder.
    EXPECT_EQ(ExportTo(pdf), Pdf("setup report.pdf"));
    // The PDF may wrap a phrase at a space, so white space is reduced to single spaces before
    // searching.
    const QString text = OneLine(PdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("Front desk")));
    EXPECT_TRUE(text.contains(QString::fromLatin1("Caf\xE9 Nord")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zone Controller 02.05")));
    EXPECT_TRUE(text.contains(QStringLiteral("Splitter 2")));
    // The typed label reached the setup, as a save would take it.
    EXPECT_EQ(m_app->Setup()->GetGroupLabel(1), "Caf\xE9 Nord");
    EXPECT_TRUE(m_app->Setup()->IsModified());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    const std::string log = ReadLog();
    EXPECT_NE(log.find("OnFileExportReport"), std::string::npos);
    EXPECT_NE(log.find("Installation report written to " + QFile::encodeName(pdf).toStdString()),
              std::string::npos);
}

TEST_F(ReportCommandsTest, AWrittenReportIsNamedInTheOutputListAndOpenedFromTheFileMenu) {
    QAction* open = Frame()->Command(ID_FILE_OPEN_REPORT);
    EXPECT_FALSE(open->isEnabled());
    ExportTo(Pdf("site.pdf"));
    const QListWidget* output = Frame()->GetActiveView()->Controls().output;
    ASSERT_GT(output->count(), 0);
    EXPECT_EQ(output->item(output->count() - 1)->text(),
              "Installation report written to " + QDir::toNativeSeparators(Pdf("site.pdf")) + ".");
    EXPECT_TRUE(Frame()->statusBar()->currentMessage().contains("File > Open Report"));
    ASSERT_TRUE(open->isEnabled());
    ViewerStub viewer;
    // The handler takes over file addresses for the whole process, so it is removed right after
    // the trigger, while the stub still exists.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "Open");
    open->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(viewer.opened.size(), 1);
    EXPECT_EQ(viewer.opened[0], QUrl::fromLocalFile(Pdf("site.pdf")));
}

TEST_F(ReportCommandsTest, ExportOfAnUnchangedFormLeavesTheSetupUnmodified) {
    ExportTo(Pdf("site.pdf"));
    EXPECT_TRUE(QFile::exists(Pdf("site.pdf")));
    EXPECT_FALSE(m_app->Setup()->IsModified());
    // Cancelled: nothing is written.
    ExportTo(QString());
    // A cancelled dialog must not fall back to the name it had suggested.
    EXPECT_EQ(QFile::exists(Pdf("setup report.pdf")), false);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(ReportCommandsTest, ExportThatCannotWriteSaysWhy) {
    // The folder does not exist, so the file cannot be created there.
    ExportTo(Pdf("no-folder/site.pdf"));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].icon, BoxIcon::Stop);
    // rfind from position 0 compares the beginning only; the reason that follows the colon is left
    // open.
    EXPECT_EQ(m_boxes.Boxes()[0].text.rfind("The installation report could not be written: ", 0),
              0u);
    EXPECT_NE(ReadLog().find(m_boxes.Boxes()[0].text), std::string::npos);
}

TEST_F(ReportCommandsTest, PrintGoesThroughThePrintDialog) {
    const QString printed = Pdf("printed.pdf");
    int asked = 0;
    // Takes the place of the print dialog: it turns the printer into one that writes a PDF file,
    // accepts the first time and cancels the second.
    SetPrintPrompt([&](QWidget*, QPrinter& printer) {
        ++asked;
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return asked == 1;
    });
    Trigger(ID_FILE_PRINT_REPORT);
    EXPECT_TRUE(OneLine(PdfText(printed)).contains(QStringLiteral("Front desk")));
    // Two splitters: the picture follows the text on one page.
    EXPECT_EQ(PdfPageCount(printed), 1);
    // The first print is removed so that a file found later could only come from the cancelled
    // one.
    QFile::remove(printed);
    // Cancelled in the dialog: nothing is printed.
    Trigger(ID_FILE_PRINT_REPORT);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(QFile::exists(printed));
    const std::string log = ReadLog();
    EXPECT_NE(log.find("OnFilePrintReport"), std::string::npos);
    EXPECT_NE(log.find("Installation report printed"), std::string::npos);
}

TEST_F(ReportCommandsTest, InstallationWindowShowsThePicture) {
    bool seen = false;
    // The command shows a modal dialog and does not return until it closes. The timer is set
    // beforehand and fires inside the dialog's own event loop, where the dialog can be examined
    // and closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CInstallationDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Installation - setup");
        const CInstallationView* view = dialog->View();
        ASSERT_EQ(view->Picture().splitters.size(), 2u);
        EXPECT_EQ(view->Picture().splitters[1].zones.size(), 2u);
        EXPECT_GE(view->PxPerMm(), CInstallationView::kMinPxPerMm);
        EXPECT_TRUE(view->accessibleDescription().startsWith(
            "Zone Controller with 2 splitters. Splitter 1: zone 1 in group 91; zone 2 in group "
            "91. Splitter 2: zone 3 in no group;"))
            << view->accessibleDescription().toStdString();
        // Grabbing the dialog makes it paint itself, so the drawing code runs even offscreen.
        const QImage shot = dialog->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        // Without this the dialog would stay open and Trigger would not return.
        dialog->reject();
    });
    Trigger(ID_VIEW_INSTALLATION);
    // An ASSERT inside the timer's function leaves only that function, and a timer that did not
    // fire would check nothing; this shows that the dialog was found.
    EXPECT_TRUE(seen);
    EXPECT_NE(ReadLog().find("OnViewInstallation"), std::string::npos);
}

} // namespace

#include "ReportCommandsTest.moc"

// What identifies the attached controller belongs to the connection: another setup opened keeps
// it in the report; the last send, which was of the setup before, goes.
TEST_F(ReportCommandsTest, AnotherSetupKeepsTheControllersIdentityButNotTheLastSend) {
    CControllerFacts& facts = LearnedFromController();
    facts.StartFirmware();
    facts.AddFirmware(0, 2, 5);
    facts.StartSerialNumbers();
    // Splitter 1 with these parts reads as 123456-AB-42 in the report.
    facts.AddSerialNumber(1, 123456, 'A', 'B', 42);
    facts.RecordSend("Send Configuration", true, "Zone Controller was successfully programmed.");
    ASSERT_TRUE(Frame()->Files().OpenDocumentFile(WriteSetup("other.pxc", "Other")));
    EXPECT_EQ(facts.firmware.size(), 1u);
    EXPECT_EQ(facts.serialNumbers.size(), 1u);
    EXPECT_FALSE(facts.hasSend);
    std::string identity;
    // Sections may come in any order; the row is found by its first cell.
    for (const ReportSection& section :
         BuildInstallationReport(*m_app->Setup(), facts, std::time(nullptr)).sections)
        for (const std::vector<ReportCell>& row : section.rows)
            if (row.size() == 2 && row[0].text == "Identity")
                identity = row[1].text;
    // A single serial number takes the singular "splitter"; two take "splitters", as in the test
    // with the simulator.
    EXPECT_EQ(identity, "controller 02.05, splitter 123456-AB-42");
}

TEST_F(AttachedControllerReportTest, TheReportNamesTheControllerARunIdentified) {
    // The firmware version asked from the menu: the facts hold no splitter yet.
    Trigger(ID_SYSTEMINFO_FIRMWARE);
    ASSERT_TRUE(WaitUntil([] { return !LearnedFromController().firmware.empty(); }));
    // The run identifies the controller from answers it takes itself.
    m_boxes.SetAnswer([](const BoxRequest& box) {
        return box.buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Yes;
    });
    Trigger(ID_CONTROLLER_SENDVERIFY);
    // Both conditions are needed: a controller that is not busy may simply not have started, and
    // an identity may be known before the run has ended.
    ASSERT_TRUE(WaitUntil([this] {
        return !Frame()->Controller()->IsBusy() && Frame()->AttachedIdentity().IsIdentified();
    }));
    const QString pdf = Pdf("site.pdf");
    ExportTo(pdf);
    const QString text = OneLine(PdfText(pdf));
    // Taken from the window and not written out here, so the report has to show the same
    // fingerprint the program itself holds.
    const std::string fingerprint = Frame()->AttachedIdentity().Fingerprint();
    EXPECT_TRUE(text.contains(
        QStringLiteral("Identity controller 02.05, splitters 230001-QR-101, 230002-QR-102")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString("Fingerprint " + fingerprint)))
        << text.toStdString();
}
