/*
 * Checks the --export-report command line at two levels. The parser is called directly with a
 * table of argument lists; everything else starts the real program as a child process in a
 * temporary folder and judges it by its exit code, its output and the files it leaves. Run builds
 * the child's environment from scratch enough that locale and display are known, and WriteExample
 * saves the setup that the runs export. The failure tests put an old report in place first, so
 * that they can tell whether a failed export touched it.
 */
#include "BuildPaths.h"
#include "ExampleSetup.h"
#include "ExportReportCommand.h"
#include "PdfTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <grp.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The option counts when it is the first argument and matches as a whole word; elsewhere the list
// is an ordinary start. Once requested, exactly two non-empty values must follow, and a wrong
// count is still a request, but one with an error. The values are taken as they come: with the
// option given three times, the second is the PDF path and the third the setup path.
TEST(ParseExportReport, HostileCommandLines) {
    using Args = std::vector<std::string>;
    const struct {
        Args arguments;
        bool requested;
        bool refused;
    } cases[] = {
        {{}, false, false},
        {{"setup.pxc"}, false, false},
        {{"setup.pxc", "--export-report", "a.pdf", "b.pxc"}, false, false},
        {{"--export-reportx", "a.pdf", "b.pxc"}, false, false},
        {{"--export-report"}, true, true},
        {{"--export-report", "a.pdf"}, true, true},
        {{"--export-report", "a.pdf", "b.pxc", "c"}, true, true},
        {{"--export-report", "", "b.pxc"}, true, true},
        {{"--export-report", "a.pdf", ""}, true, true},
        {{"--export-report", "--export-report", "--export-report"}, true, false},
        {{"--export-report", std::string(5000, 'x'), "\xFF\xFE"}, true, false},
        {{"--export-report", "a.pdf", "b.pxc"}, true, false},
    };
    for (const auto& c : cases) {
        const ExportReportRequest request = ParseExportReport(c.arguments);
        EXPECT_EQ(request.requested, c.requested) << c.arguments.size();
        EXPECT_EQ(!request.error.empty(), c.refused) << c.arguments.size();
        // An accepted request has three arguments in the table, so indexes 1 and 2 exist here; for
        // the shorter lists they would not.
        if (c.requested && !c.refused) {
            EXPECT_EQ(request.pdfPath, c.arguments[1]);
            EXPECT_EQ(request.setupPath, c.arguments[2]);
        }
    }
}

// The program run as a script would: no display, its output and exit code watched.
class ExportCommandTest : public ::testing::Test {
protected:
    struct Result {
        // Stays -1 unless the program ended by itself, so a crash or a timeout cannot match the 0,
        // 1 or 2 that a test expects.
        int exitCode = -1;
        QString out;
        QString err;
    };

    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Runs the program in a plain C locale, changed by NAME=VALUE settings; as "nobody" when
    // asked for an ordinary user and the tests run as root.
    Result Run(const QStringList& arguments, const QStringList& settings = {},
               bool ordinaryUser = false) {
        QProcess process;
        // Only root can change to another user; a test run by an ordinary user is already subject
        // to file permissions and goes on as it is. The modifier runs in the child, between fork
        // and exec, so the test process keeps its own identity.
        if (ordinaryUser && ::geteuid() == 0)
            process.setChildProcessModifier([] {
                constexpr uid_t kNobody = 65534;
                const gid_t group = kNobody;
                // Groups go first and the user last, because the right to change groups is lost
                // with root. Real, effective and saved ids are all set, so that the program cannot
                // go back. If a step fails, the child leaves with 120, which no test expects,
                // instead of running the program as root.
                if (::setgroups(1, &group) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                    ::setresuid(kNobody, kNobody, kNobody) != 0)
                    ::_exit(120);
            });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_PAPER", "LC_MEASUREMENT"})
            environment.remove(QString::fromLatin1(name));
        // Applied after the removals above, so a case can bring back a locale variable. The split
        // is at the first equals sign only: ASAN_OPTIONS=verify_asan_link_order=0 gives the name
        // ASAN_OPTIONS and the value verify_asan_link_order=0.
        for (const QString& setting : settings)
            environment.insert(setting.section(QLatin1Char('='), 0, 0),
                               setting.section(QLatin1Char('='), 1));
        // From here on the values are fixed after the settings, so no case can give the program a
        // display or another log folder.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A platform that needs a display: the command must not use it.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Inside the temporary folder, so that the mere existence of "logs" shows that a log was
        // opened.
        environment.insert(QStringLiteral("PXCCONFIG_LOG_DIR"), Path("logs"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_folder.path());
        process.start(QString::fromStdString(PxcconfigProgram()), arguments);
        Result result;
        // After a kill the second wait collects the ended process before the QProcess is
        // destroyed. The failure is recorded here and the caller gets the -1 result.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "pxcconfig did not end";
            return result;
        }
        // exitCode() means nothing after a crash, hence the check of the exit status first.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    QString Path(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    // Saves the example setup through the document class itself and returns its full path. EXPECT
    // is used because ASSERT cannot return from a function that has a result; a failed save
    // therefore marks the test but lets it go on.
    QString WriteExample(const char* name) {
        CPxcconfigDoc doc;
        FillExampleSetup(doc);
        const QString path = Path(name);
        EXPECT_TRUE(doc.OnSaveDocument(QFile::encodeName(path).toStdString()));
        return path;
    }

    // GoogleTest makes a new fixture object for each test, so each one gets an empty folder, which
    // is removed with the object.
    QTemporaryDir m_folder;
};

TEST_F(ExportCommandTest, WritesTheReportAndEnds) {
    // A setup whose file name is not ASCII: it is a file-system name, not a label.
    const QString setup = WriteExample("H\xC3\xA4"
                                       "fen.pxc");
    const Result result = Run({QStringLiteral("--export-report"), Path("out.pdf"), setup});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QString());
    EXPECT_EQ(result.err, QString());
    const QString text = OneLine(PdfText(Path("out.pdf")));
    EXPECT_TRUE(text.contains(QString::fromLatin1("Caf\xE9 Nord")));
    // The literal is in two pieces because f and e are hexadecimal digits and would otherwise be
    // read as part of the escape before them.
    EXPECT_TRUE(text.contains(QString::fromUtf8("H\xC3\xA4"
                                                "fen")));
    EXPECT_TRUE(text.contains(setup));
    // The command opens no keystroke log.
    EXPECT_FALSE(QFile::exists(Path("logs")));
}

TEST_F(ExportCommandTest, RefusesWhatItCannotDo) {
    const QString example = WriteExample("site.pxc");
    const QString damaged =
        QString::fromStdString(SourcePath("fuzz/corpus/setup/cut-inside-labels.pxc"));
    const QString out = Path("out.pdf");
    // Exit code 2 stands for a command line that cannot be used, 1 for files that cannot be
    // opened, read or written. Passing the folder itself as the setup covers a path that exists
    // but is not a file.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--export-report")},
         2,
         "usage: pxcconfig --export-report OUT.pdf SETUP.pxc"},
        {{QStringLiteral("--export-report"), out}, 2, "takes two arguments"},
        {{QStringLiteral("--export-report"), out, example, example}, 2, "takes two arguments"},
        {{QStringLiteral("--export-report"), QString(), example}, 2, "must both be named"},
        {{QStringLiteral("--export-report"), out, Path("missing.pxc")},
         1,
         "Cannot open the setup file"},
        {{QStringLiteral("--export-report"), out, damaged}, 1, "cannot be read: "},
        {{QStringLiteral("--export-report"), out, m_folder.path()},
         1,
         "Cannot open the setup file"},
        {{QStringLiteral("--export-report"), Path("no-folder/out.pdf"), example},
         1,
         "Cannot write the report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // A report from before stays as it was when the export fails.
        QFile before(out);
        // Opening for writing truncates, so each case starts from the same known content whatever
        // the one before it did.
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("before");
        before.close();
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.out, QString());
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.says))) << result.err.toStdString();
        QFile after(out);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), QByteArray("before"));
    }
}

// Writes that fail late: the sync to disk (a failing disk, a full network share) and a
// report file the user may not write. The old report stays and the failure is named.
TEST_F(ExportCommandTest, AFailedSyncOrAReadOnlyFileKeepsTheOldReport) {
    const QString example = WriteExample("site.pxc");
    const QString out = Path("out.pdf");
    // An ordinary user may work in the folder and read the setup.
    QFile(m_folder.path())
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    QFile(example).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadOther);
    // The preloaded library takes precedence over the C library's functions, which makes the sync
    // fail without a bad disk. The expected text is the system's message for EIO.
    const struct {
        const char* what;
        QStringList settings;
        bool readOnly;
        const char* says;
    } cases[] = {
        {"failed sync",
         {QStringLiteral("LD_PRELOAD=") + QString::fromStdString(FailingSyncLibrary()),
          // A sanitizer's runtime would insist on coming first.
          QStringLiteral("ASAN_OPTIONS=verify_asan_link_order=0")},
         false,
         ": Input/output error."},
        {"read-only file", {}, true, ": it is not writable."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(out);
        QFile before(out);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("before");
        before.close();
        // The folder stays writable, so replacing the file by a rename would be allowed by the
        // system: the refusal has to come from the program looking at the file's own mode.
        if (c.readOnly)
            before.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadOther);
        // The read-only case runs as an ordinary user, since root may write a file whatever its
        // mode says.
        const Result result =
            Run({QStringLiteral("--export-report"), out, example}, c.settings, c.readOnly);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(QStringLiteral("Cannot write the report \"") + out +
                                        QStringLiteral("\"") + QString::fromUtf8(c.says)))
            << result.err.toStdString();
        QFile after(out);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), QByteArray("before"));
        after.close();
        after.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The whole list is compared, hidden files included, so a temporary file left beside the
        // report fails the test. Sub-folders are not listed.
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("out.pdf"), QStringLiteral("site.pxc")}));
    }
}

TEST_F(ExportCommandTest, PaperFromTheLocale) {
    const QString example = WriteExample("site.pxc");
    // Locales of our own, so that the paper of a locale is known whatever the machine has.
    const QString locales = Path("locales");
    ASSERT_TRUE(QDir().mkpath(locales));
    for (const char* locale : {"en_CA", "de_DE"}) {
        QProcess define;
        // An output name with a slash makes localedef write to that folder instead of the system's
        // locale archive, so no special rights are needed.
        define.start(
            QStringLiteral("localedef"),
            {QStringLiteral("-i"), QString::fromLatin1(locale), QStringLiteral("-f"),
             QStringLiteral("UTF-8"),
             locales + QLatin1Char('/') + QString::fromLatin1(locale) + QStringLiteral(".UTF-8")});
        // 1 says it warned about the locale's sources; the locale is still written.
        if (!define.waitForFinished(60000) || define.exitStatus() != QProcess::NormalExit ||
            define.exitCode() > 1)
            GTEST_SKIP() << "localedef cannot build " << locale;
    }
    // Sizes are in points, 72 to the inch: A4 is 210 mm / 25.4 * 72 = 595 wide, Letter is 8.5 * 72
    // = 612. LOCPATH points the C library at the locales built above. In the last case LC_PAPER
    // and LANG disagree, and the paper category wins.
    const struct {
        QStringList environment;
        const char* paper;
    } cases[] = {
        {{}, "595 x 842 pts (A4)"},
        // No such locale here: the measurement system of the locale's name decides.
        {{QStringLiteral("LC_ALL=en_US.UTF-8")}, "612 x 792 pts (letter)"},
        // Canada measures in metres but prints on Letter: its paper decides.
        {{QStringLiteral("LOCPATH=") + locales, QStringLiteral("LC_PAPER=en_CA.UTF-8")},
         "612 x 792 pts (letter)"},
        {{QStringLiteral("LOCPATH=") + locales, QStringLiteral("LC_PAPER=de_DE.UTF-8"),
          QStringLiteral("LANG=en_US.UTF-8")},
         "595 x 842 pts (A4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.join(QLatin1Char(' ')).toStdString());
        // Without this, a run that wrote nothing could be measured by the previous case's PDF.
        QFile::remove(Path("paper.pdf"));
        const Result result =
            Run({QStringLiteral("--export-report"), Path("paper.pdf"), example}, c.environment);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(PdfPageSize(Path("paper.pdf")), QString::fromLatin1(c.paper));
    }
}

} // namespace
