// File > Import from Spreadsheet... and Export to Spreadsheet..., offscreen, with the file
// dialogs and boxes answered by the test.
#include "FileDialog.h"
#include "MainFrm.h"
#include "PxcconfigView.h"
#include "SetupValues.h"
#include "ShellTestSupport.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

namespace {

// Every test begins with site.pxc open and its first group labelled Lobby. Commands are triggered
// through Run, and results are read from the setup, the form and the output list.
class SpreadsheetTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteSetup("site.pxc", "Lobby");
        ASSERT_TRUE(Start({Folder() + QStringLiteral("/site.pxc")}));
        // Drops any box recorded while starting, so that a test counting boxes sees only those its
        // own commands raise.
        m_boxes.Clear();
    }
    void TearDown() override {
        // The answer that Run installs refers to variables of a call that has already returned, so
        // it must not outlast the test.
        SetFileDialogAnswer({});
        ShellTest::TearDown();
    }
    CPxcconfigDoc& Doc() { return *m_app->Setup(); }
    CPxcconfigView& View() { return *Frame()->GetActiveView(); }
    QAction* Command(int id) { return Frame()->Command(id); }
    QString Path(const char* name) const { return Folder() + QLatin1Char('/') + name; }

    // The command with its file dialog answered by `path`; the dialog's title and suggestion.
    std::pair<QString, QString> Run(int id, const QString& path) {
        std::pair<QString, QString> asked;
        // Captures `asked` and `path` by reference, which holds because the dialog is answered
        // inside trigger(), before Run returns. If the command opens no dialog, both returned
        // strings stay empty.
        SetFileDialogAnswer([&](QWidget*, const FileDialogRequest& entry, const QString& initial) {
            asked = {entry.title, initial};
            return path;
        });
        Command(id)->trigger();
        return asked;
    }
    void WriteFile(const char* name, const QByteArray& bytes) {
        QFile file(Path(name));
        // A failed assertion here leaves only this helper, and the calling test runs on. On
        // success the file is closed when `file` goes out of scope, so the import that follows
        // reads complete contents.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList OutputLines() {
        QStringList lines;
        const QListWidget* list = View().Controls().output;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
};

// Ends in CR LF because the export's first line is compared with it byte for byte; the refused
// tables reuse it.
const QByteArray kHeader = "group,label,zone1,zone2,zone3,zone4,zone5\r\n";

} // namespace

TEST_F(SpreadsheetTest, TheFileMenuHoldsBothCommandsWithTheirPrompts) {
    const QList<QAction*> file = Frame()->TopMenu(0)->actions();
    for (const int id : {ID_FILE_IMPORT_SPREADSHEET, ID_FILE_EXPORT_SPREADSHEET}) {
        QAction* command = Command(id);
        // Fatal, since the lines below call through the pointer.
        ASSERT_NE(command, nullptr) << id;
        EXPECT_TRUE(file.contains(command)) << id;
        EXPECT_FALSE(command->statusTip().isEmpty()) << id;
    }
    EXPECT_EQ(Command(ID_FILE_IMPORT_SPREADSHEET)->text(), "&Import from Spreadsheet...");
    EXPECT_EQ(Command(ID_FILE_EXPORT_SPREADSHEET)->text(), "Expor&t to Spreadsheet...");
}

TEST_F(SpreadsheetTest, ExportWritesWhatTheFormShowsAndImportTakesItBack) {
    QLineEdit* label = View().Controls().labels[1];
    // Typed into the field only, without updating the setup, so the export has to pick it up from
    // the form. The comma forces quotes around the label, and the accented letter shows the
    // encoding.
    label->setText(QStringLiteral("Caf\u00E9, east"));
    const auto [title, suggested] = Run(ID_FILE_EXPORT_SPREADSHEET, Path("site.csv"));
    EXPECT_EQ(title, "Export to Spreadsheet");
    EXPECT_EQ(suggested, Path("site.csv"));
    QFile written(Path("site.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray table = written.readAll();
    // The file starts with the UTF-8 byte order mark. Group index 0 is row 91 and index 1 is row
    // 92, and the accented letter takes two bytes, C3 A9. The comparison stops after the second
    // label, leaving that group's zones open.
    EXPECT_TRUE(table.startsWith("\xEF\xBB\xBF" + kHeader +
                                 "91,Lobby,1,2,0,0,0\r\n92,\"Caf\xC3\xA9, east\","))
        << table.toStdString();
    EXPECT_TRUE(
        OutputLines().contains("Setup exported to the spreadsheet " + Path("site.csv") + "."))
        << OutputLines().join('\n').toStdString();

    // Changed in the window, then the table taken back: one step, which Undo takes away.
    View().Controls().labels[0]->setText(QStringLiteral("Changed"));
    // Moves "Changed" into the setup before `before` is taken, so Undo has to return to this state
    // and not to the exported one.
    View().UpdateSetupFromForm();
    const SetupValues before = View().CurrentValues();
    Run(ID_FILE_IMPORT_SPREADSHEET, Path("site.csv"));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(Doc().GetGroupLabel(0), "Lobby");
    EXPECT_EQ(View().Controls().labels[0]->text(), "Lobby");
    // The two UTF-8 bytes of the table come back as the single Latin-1 byte E9 that the setup
    // holds.
    EXPECT_EQ(Doc().GetGroupLabel(1), "Caf\xE9, east");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Command(ID_EDIT_UNDO)->text(), "&Undo Import from Spreadsheet");
    Command(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(View().CurrentValues(), before);
}

TEST_F(SpreadsheetTest, ImportTakesOnlyWhatTheTableGives) {
    // Unlike an exported table, this one has semicolons, bare line feeds, no byte order mark and a
    // row that stops after two zones. Zones 3 and 4 of group 93 land at index 2, so its element 1
    // is 4.
    WriteFile("plan.csv", "group;label;zone1;zone2;zone3;zone4;zone5\n"
                          "93;Gym;3;4\n"
                          "setting;value\n"
                          "splitters;3\n"
                          "background music;2 3\n");
    Run(ID_FILE_IMPORT_SPREADSHEET, Path("plan.csv"));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(Doc().GetGroupLabel(0), "Lobby"); // no row: kept
    EXPECT_EQ(Doc().GetGroupLabel(2), "Gym");
    EXPECT_EQ(Doc().GetGroupZones(2)[1], 4);
    EXPECT_EQ(Doc().GetSplitterCount(), 3);
    // The table has no audio class row, so the value from the opened setup stays.
    EXPECT_EQ(Doc().GetAudioClass(), 0);
    // Zones are numbered from 1 in the table and from 0 here: index 1 is zone 2 of the list "2 3".
    EXPECT_EQ(Doc().GetBgMusicZone(1), 1);
    EXPECT_EQ(View().Controls().ZoneCode(2, 1)->text(), "4");
    EXPECT_TRUE(
        OutputLines().contains("Setup imported from the spreadsheet " + Path("plan.csv") + "."));
}

// Every problem is listed, the table's and the form's checks' alike, and nothing is taken.
TEST_F(SpreadsheetTest, ARefusedTableListsEveryProblemAndLeavesTheSetupAlone) {
    WriteFile("wrong.csv", kHeader + "91,Lobby,1,5\r\n" // 5: past the 4 zones of 2 x CLASS_A
                                     "92,Caf\xE2\x82\xAC,1\r\n" // the euro sign has no byte
                                     "93,Gym,2,2\r\n"           // a duplicate
                                     "setting,value\r\n"
                                     "silence timeout,99\r\n");
    const SetupValues before = View().CurrentValues();
    Run(ID_FILE_IMPORT_SPREADSHEET, Path("wrong.csv"));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(View().CurrentValues(), before);
    // A refused import must not leave an undo step either.
    EXPECT_FALSE(Command(ID_EDIT_UNDO)->isEnabled());
    QStringList lines = OutputLines();
    const qsizetype first = lines.indexOf("Nothing was imported from " + Path("wrong.csv") + ":");
    // Fatal because a missing heading gives -1, and the comparison below would then start at the
    // top of the list.
    ASSERT_GE(first, 0) << lines.join('\n').toStdString();
    // Takes everything after the heading, so an extra line fails too. Rows count the header as row
    // 1, which puts group 93 in row 4, and column D is zone2. Problems found in reading the table
    // come first, then those of the form's checks, so the rows run 3, 6, 2, 4.
    EXPECT_EQ(lines.mid(first + 1),
              (QStringList{"  row 3, column B: the label holds a character a setup file cannot "
                           "keep (it keeps one byte a character: Latin-1 only)",
                           "  row 6, column B: \"99\" is not a number of seconds from 3 to 30",
                           "  row 2, column D: Logical Zone Group 91, component 2: Zone Code 5 is "
                           "out of range.",
                           "  row 4, column D: Logical Zone Group 93, component 2: Duplicate Zone "
                           "Code 2 found."}));

    // Codes are checked against the installation the import would leave: 5 fits 2 x CLASS_B.
    WriteFile("codes.csv", kHeader + "91,Lobby,1,5\r\nsetting,value\r\naudio class,CLASS_B\r\n");
    // The audio class row stands below the zone codes, so the codes can only be judged once the
    // whole table is read. Code 5 in this same cell was refused above.
    Run(ID_FILE_IMPORT_SPREADSHEET, Path("codes.csv"));
    EXPECT_EQ(Doc().GetGroupZones(0)[1], 5);
    EXPECT_EQ(Doc().GetAudioClass(), 1);
}
