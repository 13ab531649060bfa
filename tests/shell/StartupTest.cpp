#include "BundledFonts.h"
#include "ControllerLink.h"
#include "FormControls.h"
#include "LinkAccess.h"
#include "MainFrm.h"
#include "PxcconfigView.h"
#include "ShellTestSupport.h"
#include "pxcconfigDoc.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QListWidget>
#include <QSettings>

namespace {

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // The search moves on by one character after a hit, so overlapping hits count too: aa occurs
    // twice in aaa.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Gives the path in the byte encoding used for file names, the form in which the document, the
// boxes and the log are expected to hold it.
std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

TEST(CommandLine, RawTextJoinsArgumentsAndDropsSurroundingQuotes) {
    struct Case {
        QStringList arguments;
        QString raw;
    };
    // Arguments are joined with single spaces, then one pair of quotes is removed if it encloses
    // the whole text. A text that starts with a quote but does not end with one keeps its quotes,
    // and a lone quote is not taken for a pair.
    const Case cases[] = {
        {{}, {}},
        {{"site.pxc"}, "site.pxc"},
        {{"\"my", "site.pxc\""}, "my site.pxc"},
        {{"my", "site.pxc"}, "my site.pxc"},
        {{"\"a\"b.pxc"}, "\"a\"b.pxc"},
        {{"\""}, "\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPxcconfigApp::RawCommandLine(c.arguments), c.raw)
            << c.arguments.join('|').toStdString();
}

TEST_F(ShellTest, WithoutArgumentsAndSetupFileStartsANewSetupCalmlyAndStartsTheLink) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    const QListWidget* output = Frame()->GetActiveView()->Controls().output;
    ASSERT_EQ(output->count(), 1);
    EXPECT_EQ(output->item(0)->text(),
              "No setup.pxc here: starting a new setup. File > New names it.");
    EXPECT_NE(GetLink(), nullptr);
    EXPECT_EQ(GetLink(), m_app->GetLink());
    EXPECT_TRUE(Frame()->isMaximized());
    EXPECT_EQ(Frame()->windowTitle(), "Paxmere2 - QR7 Paxmere Programmer 2");
    EXPECT_EQ(Frame()->PaneText(), "Zone Controller is NOT connected.");
    // Nothing was changed by the user, so leaving asks nothing.
    EXPECT_FALSE(m_app->Setup()->IsModified());
}

TEST_F(ShellTest, AnUnreadableSetupPxcGetsItsBoxWhileTheLinkRuns) {
    QFile broken(Folder() + "/setup.pxc");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a setup");
    broken.close();
    bool linkRanDuringBox = false;
    m_boxes.SetAnswer([&](const BoxRequest&) {
        // The status bar follows the link while the box is up only if the link already runs.
        linkRanDuringBox = GetLink() != nullptr;
        return BoxAnswer::Ok;
    });
    ASSERT_TRUE(Start());
    const std::vector<BoxRequest> boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(Native(Folder() + "/setup.pxc")), std::string::npos);
    EXPECT_EQ(boxes[0].icon, BoxIcon::Stop);
    EXPECT_TRUE(linkRanDuringBox);
}

TEST_F(ShellTest, WithAPathOpensThatFileOnceAndNotSetupPxc) {
    WriteSetup("setup.pxc", "Default");
    const QString north = WriteSetup("north.pxc", "North wing");
    ASSERT_TRUE(Start({north}));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(m_app->Setup()->GetGroupLabel(0), "North wing");
    EXPECT_EQ(m_app->Setup()->GetPathName(), Native(north));
    EXPECT_EQ(Frame()->windowTitle(), "north - QR7 Paxmere Programmer 2");
    // The opening comes before the keystroke log exists, so its entry is in the start-up log.
    const std::string startup = ReadStartupLog(Folder() + "/install");
    EXPECT_EQ(Occurrences(startup, "Opened " + Native(north)), 1);
    EXPECT_EQ(startup.find(Native(Folder() + "/setup.pxc")), std::string::npos);
    QSettings settings("Vornakel QR7 Paxmere Programmer 2", "pxcconfig");
    EXPECT_EQ(settings.value("Recent File List/File1").toString(), north);
}

TEST_F(ShellTest, QuotedPathWithSpacesIsOpened) {
    const QString spaced = WriteSetup("my site.pxc", "Spaced");
    // The quoted path arrives split at its space, as two arguments, and has to be put together
    // again before it can be opened.
    ASSERT_TRUE(Start({"\"" + Folder() + "/my", "site.pxc\""}));
    EXPECT_EQ(m_app->Setup()->GetPathName(), Native(spaced));
    EXPECT_EQ(m_app->Setup()->GetGroupLabel(0), "Spaced");
}

TEST_F(ShellTest, AnUnreadableFileOnTheCommandLineEndsTheStart) {
    EXPECT_FALSE(Start({Folder() + "/missing.pxc"}));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_NE(m_boxes.Boxes()[0].text.find("missing.pxc"), std::string::npos);
    // No link exists after the failed start, unlike with an unreadable setup.pxc, where the link
    // is already running when the box appears.
    EXPECT_EQ(GetLink(), nullptr);
}

// The form's Garamond, as the program loads it at start, shows lining figures: each digit
// stands on the line as tall as a capital, where the old-style 1 is as short as an x (and read
// as an I) and the old-style 9 hangs below the line.
TEST(BundledFonts, TheFormsGaramondHasLiningFigures) {
    LoadBundledFonts();
    QFont font = FormFont();
    EXPECT_EQ(QFontInfo(font).family(), "Pxc Garamond");
    // Large, so that the outlines are measured, not pixels.
    font.setPointSize(100);
    const QFontMetricsF metrics(font);
    const QRectF capital = metrics.tightBoundingRect(QStringLiteral("H"));
    for (const QChar digit : QStringLiteral("0123456789")) {
        SCOPED_TRACE(QString(digit).toStdString());
        const QRectF figure = metrics.tightBoundingRect(QString(digit));
        EXPECT_NEAR(figure.top(), capital.top(), 0.1 * capital.height());
        EXPECT_NEAR(figure.bottom(), capital.bottom(), 0.1 * capital.height());
    }
}
