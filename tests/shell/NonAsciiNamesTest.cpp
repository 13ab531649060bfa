#include "FileDialog.h"
#include "FileSystemName.h"
#include "MainFrm.h"
#include "PropertySheet.h"
#include "ShellTestSupport.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Setup names as people write them: an accented Latin letter, and a name outside Latin-1.
const QString kEte = QString::fromUtf8("\xC3\xA9t\xC3\xA9");          // été
const QString kZurich = QString::fromUtf8("Z\xC3\xBCrich");           // Zürich
const QString kTokyo = QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC"); // 東京

std::string Native(const QString& path) {
    return ToFileSystemName(path);
}

QString RecentFile(int number) {
    QSettings settings("Vornakel QR7 Paxmere Programmer 2", "pxcconfig");
    return settings.value(QStringLiteral("Recent File List/File%1").arg(number)).toString();
}

bool RecentMenuShows(CMainFrame* frame, const QString& path) {
    for (const QAction* action : frame->TopMenu(0)->actions())
        if (action->isVisible() &&
            action->text().endsWith(QLatin1Char(' ') + QDir::toNativeSeparators(path)))
            return true;
    return false;
}

class NonAsciiNamesTest : public ShellTest {
protected:
    // Runs the wizard: what the name box suggested, then the name typed and Finish.
    QString RunWizard(const QString& typed) {
        QString suggested;
        bool finished = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
            if (!sheet || finished)
                return;
            finished = true;
            QLineEdit* box = nullptr;
            for (QLineEdit* edit : sheet->findChildren<QLineEdit*>())
                if (edit->accessibleName() == QStringLiteral("Setup name"))
                    box = edit;
            if (!box) {
                ADD_FAILURE() << "no name box";
                sheet->ClickCancel();
                return;
            }
            suggested = box->text();
            box->selectAll();
            // Key presses of any script (QTest's key clicks know ASCII only).
            for (const QChar c : typed) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &press);
            }
            sheet->ClickNext();
            sheet->ClickNext();
            sheet->ClickFinish();
        });
        poll.start(10);
        Frame()->Command(ID_FILE_NEW)->trigger();
        poll.stop();
        EXPECT_TRUE(finished);
        return suggested;
    }
};

} // namespace

// The name page, the title, the recent files, the log and the saved file all name the same
// file: paths are file-system names (UTF-8) throughout, never Latin-1.
TEST_F(NonAsciiNamesTest, NamesOutsideAsciiKeepTheirCharactersFromWizardToFile) {
    const QString tokyo = WriteSetup(kTokyo + ".pxc", "Tokyo");
    const QString ete = WriteSetup(kEte + ".pxc", "Summer");
    ASSERT_TRUE(Start({tokyo}));
    EXPECT_EQ(Frame()->windowTitle().toStdString(),
              (kTokyo + " - QR7 Paxmere Programmer 2").toStdString());
    EXPECT_EQ(RecentFile(1).toStdString(), tokyo.toStdString());

    const FileDialogAnswer previous = SetFileDialogAnswer(
        [&](QWidget*, const FileDialogRequest&, const QString&) { return ete; });
    Frame()->Command(ID_FILE_OPEN)->trigger();
    SetFileDialogAnswer(previous);
    EXPECT_EQ(m_app->Setup()->GetGroupLabel(0), "Summer");
    EXPECT_EQ(Frame()->windowTitle().toStdString(),
              (kEte + " - QR7 Paxmere Programmer 2").toStdString());
    EXPECT_NE(ReadLog().find("Opened " + Native(ete) + ", version"), std::string::npos);
    EXPECT_EQ(RecentFile(1).toStdString(), ete.toStdString());
    EXPECT_EQ(RecentFile(2).toStdString(), tokyo.toStdString());
    EXPECT_TRUE(RecentMenuShows(Frame(), ete));

    EXPECT_EQ(RunWizard(kZurich).toStdString(), kEte.toStdString());
    const QString zurich = Folder() + "/" + kZurich + ".pxc";
    EXPECT_EQ(m_app->Setup()->GetPathName(), Native(zurich));
    // The wizard's setup is not saved yet, and the title marks it so.
    EXPECT_EQ(Frame()->windowTitle().toStdString(),
              (kZurich + "* - QR7 Paxmere Programmer 2").toStdString());
    // Nor is it a recent file before it has been written.
    EXPECT_EQ(RecentFile(1).toStdString(), ete.toStdString());
    EXPECT_FALSE(RecentMenuShows(Frame(), zurich));

    // Leaving asks about the setup by its name, in the file-system bytes of the box texts.
    m_boxes.Clear();
    m_boxes.SetAnswer([](const BoxRequest&) { return BoxAnswer::Yes; });
    EXPECT_TRUE(Frame()->Files().SaveModified());
    const std::vector<BoxRequest> boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to " + Native(QDir::toNativeSeparators(zurich)) + "?");
    EXPECT_TRUE(QFileInfo::exists(Folder() + QString::fromUtf8("/Z\xC3\xBCrich.pxc")));
    EXPECT_FALSE(m_app->Setup()->IsModified());
    EXPECT_EQ(RecentFile(1).toStdString(), zurich.toStdString());
    EXPECT_TRUE(RecentMenuShows(Frame(), zurich));

    // The wizard takes a name outside Latin-1 as typed.
    EXPECT_EQ(RunWizard(kTokyo).toStdString(), kZurich.toStdString());
    EXPECT_EQ(m_app->Setup()->GetPathName(), Native(Folder() + "/" + kTokyo + ".pxc"));
    // Finished and not saved yet: the title marks it.
    EXPECT_EQ(Frame()->windowTitle().toStdString(),
              (kTokyo + "* - QR7 Paxmere Programmer 2").toStdString());
}

// A setup the wizard named while no file was open: named in the current folder and saved there
// without a dialog, as always; on Windows (where the current folder is often the program's own)
// it has no folder yet and its first Save asks where, starting in Documents with its name. The
// next dialog starts in the folder chosen.
TEST_F(NonAsciiNamesTest, ASetupWithoutAFileIsSavedInTheCurrentFolderOrOnWindowsWhereTheUserSays) {
    ASSERT_TRUE(Start({WriteSetup("site.pxc", "Site")}));
    m_app->Setup()->SetPathName({}, false);
    RunWizard(kZurich);
    const QString here = Folder() + "/" + kZurich + ".pxc";
    const QString chosen = Folder() + "/chosen/" + kZurich + ".pxc";
    ASSERT_TRUE(QDir().mkpath(Folder() + "/chosen"));
    QStringList offered;
    const FileDialogAnswer previous =
        SetFileDialogAnswer([&](QWidget*, const FileDialogRequest& entry, const QString& initial) {
            offered << initial;
            return entry.open ? QString() : chosen;
        });
    Frame()->Command(ID_FILE_SAVE)->trigger();
    Frame()->Command(ID_FILE_OPEN)->trigger();
    SetFileDialogAnswer(previous);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QStringList expected =
        kFirstSaveAsksWhere ? QStringList{documents + "/" + kZurich + ".pxc", Folder() + "/chosen"}
                            : QStringList{documents};
    EXPECT_EQ(offered.join('|').toStdString(), expected.join('|').toStdString());
    const QString saved = kFirstSaveAsksWhere ? chosen : here;
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(m_app->Setup()->GetPathName(), Native(saved));
    // The recent files name the file saved, never the current folder's unsaved name.
    EXPECT_EQ(RecentFile(1).toStdString(), saved.toStdString());
    EXPECT_NE(RecentFile(2).toStdString(), here.toStdString());
    // Another file of the same name in the current folder is another setup, which Open reads.
    if (kFirstSaveAsksWhere) {
        m_app->Setup()->SetPathName({}, false);
        RunWizard(kZurich);
        ASSERT_EQ(m_app->Setup()->GetPathName(), Native(kZurich + ".pxc"));
        m_boxes.SetAnswer([](const BoxRequest&) { return BoxAnswer::No; });
        ASSERT_TRUE(QFile::copy(chosen, here));
        EXPECT_TRUE(Frame()->Files().OpenDocumentFile(here));
        EXPECT_EQ(m_app->Setup()->GetPathName(), Native(here));
    }
}
