/*
 * Exports the installation report to real PDF files and reads them back as text, page counts,
 * fonts and rendered pixels. A test fills a document, and controller facts where it needs them;
 * Export builds the report and the picture's layout from these and returns the path of the PDF,
 * which the Pdf helpers then examine. The tests without the fixture write no PDF: they measure the
 * laid-out picture and the choice of paper directly.
 */
#include "ControllerFacts.h"
#include "ExampleSetup.h"
#include "InstallationPicture.h"
#include "InstallationReport.h"
#include "PdfTools.h"
#include "PicturePainter.h"
#include "ReportExport.h"
#include "ReportPageSize.h"
#include "ReportPages.h"
#include "ReportText.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Turns each byte into the character of the same number, so a label byte such as 0xE9 becomes é.
// Reading the labels as UTF-8 would garble such a byte.
QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Gives each test a temporary folder of its own, which QTemporaryDir removes together with the
// PDFs when the test ends.
class ReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The report prints its creation time, and 1700000000 reads as 14 November 2023, 22:13 in
        // UTC. Without the fixed zone the expected text would depend on the machine; tzset makes
        // the C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_TRUE(m_folder.isValid());
    }
    // Exports the setup's report; the PDF's path.
    QString Export(const CPxcconfigDoc& doc, const CControllerFacts& facts = CControllerFacts()) {
        // The counter goes up before it is used, so several exports in one test get report-1.pdf,
        // report-2.pdf and so on and do not overwrite each other.
        const QString path = m_folder.filePath(QStringLiteral("report-%1.pdf").arg(++m_exports));
        QString error;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. After a failed export the path is still returned and the caller's own checks go
        // on.
        EXPECT_TRUE(ExportReportPdf(path, BuildInstallationReport(doc, facts, 1700000000),
                                    LayOutInstallation(doc), error))
            << error.toStdString();
        return path;
    }

    QTemporaryDir m_folder;
    int m_exports = 0;
};

TEST_F(ReportPdfTest, TextHoldsEveryLabelCodeAndSetting) {
    CPxcconfigDoc doc;
    FillExampleSetup(doc);
    CControllerFacts facts;
    FillExampleFacts(facts);
    const QString pdf = Export(doc, facts);
    const QString text = OneLine(PdfText(pdf));
    ASSERT_FALSE(text.isEmpty());
    for (const std::string& label : kExampleLabels)
        EXPECT_TRUE(text.contains(Latin1(label))) << label;
    for (const char* expected :
         {"harbour-office",
          "/srv/sites/harbour-office.pxc",
          "14 November 2023, 22:13",
          "CLASS_B, 4 zones per splitter",
          "5: splitter codes 71 to 75, zones 1 to 20",
          "ENABLED",
          "12 seconds",
          "5 minutes, in force",
          "1, 2, 3, 4",
          "5, 6, 7",
          "9, 10",
          "13, 14, 15, 16",
          "17, 18",
          "19, 20",
          "11, 12, 8",
          "73 (all zones of splitter 3)",
          "71 (all zones of splitter 1), 72 (all zones of splitter 2), 73 (all zones of "
          "splitter 3), 74 (all zones of splitter 4), 75 (all zones of splitter 5)",
          "1 to 4, 9, 13 to 16",
          "02.05",
          "01.03",
          "123456-AB-42",
          "Zone 1: NORMAL, Zone 2: MINOR SHORT, Zone 3: OPEN, Zone 4: NORMAL",
          "The Zone Controller could not reach this splitter.",
          "Zone Controller was successfully programmed.",
          "Zone 20",
          "Splitter 5",
          "code 75",
          "Page 2 of 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // These are the ids of the nine logical zone groups, 91 to 99, each of which must be printed
    // as a number.
    for (int group = 91; group <= 99; ++group)
        EXPECT_TRUE(text.contains(QString::number(group))) << group;
    EXPECT_EQ(PdfFontsNotEmbedded(pdf), QStringList());
    // A4's 210 x 297 mm at 72 points to the inch, rounded to whole points.
    EXPECT_EQ(PdfPageSize(pdf), QStringLiteral("595 x 842 pts (A4)"));
}

TEST_F(ReportPdfTest, LongLabelsArePrintedWhole) {
    CPxcconfigDoc doc;
    FillExampleSetup(doc);
    // One word wider than the page, and a label of three thousand characters.
    const std::string word(300, 'W');
    // Whole pieces are appended until the length reaches 3000, so the label ends a little above
    // that. The numbering makes each piece different, so a lost or repeated line would break the
    // match below.
    std::string essay;
    for (int i = 0; essay.size() < 3000; ++i)
        essay += "section " + std::to_string(i) + " \xE9t\xE9 ";
    doc.SetGroupLabel(word, 0);
    doc.SetGroupLabel(essay, 1);
    const QString pdf = Export(doc);
    // The essay runs over pages: between its lines come the page bands and the zone codes
    // beside it.
    QString text = PdfText(pdf);
    // The bands are removed while the text still has its spaces, because these patterns contain
    // spaces. Joined comes last and is applied to the essay as well, so that line breaks in the
    // PDF do not count as differences.
    text.remove(
        QString::fromUtf8("QR7 Paxmere Programmer 2 \u00B7 Installation report harbour-office"));
    text.remove(QRegularExpression(QStringLiteral("Page \\d+ of \\d+")));
    text.remove(QStringLiteral("5, 6, 7"));
    text = Joined(text);
    EXPECT_TRUE(text.contains(Latin1(word)));
    EXPECT_TRUE(text.contains(Joined(Latin1(essay))));
    EXPECT_GE(PdfPageCount(pdf), 3);
}

TEST_F(ReportPdfTest, NoSplittersStatusIsSplitAcrossPages) {
    CPxcconfigDoc doc;
    FillExampleSetup(doc);
    doc.SetAudioClass(1);
    doc.SetSplitterCount(17);
    CControllerFacts facts;
    // AddSplitterDetail takes no splitter number, so the four detail lines of a splitter are added
    // right after its own AddSplitter.
    facts.StartSplitterStatus(1700000000);
    for (int s = 1; s <= 17; ++s) {
        facts.AddSplitter(s, true);
        for (int line = 1; line <= 4; ++line)
            facts.AddSplitterDetail("- Unit" + std::to_string(s) + " line" + std::to_string(line) +
                                    ": NORMAL, Zone 2: NORMAL");
    }
    // Labels of several lengths move the status blocks over the page ends.
    for (int length : {0, 180, 360, 540, 720, 900}) {
        SCOPED_TRACE(length);
        std::string label;
        // The word has nine characters, so the lengths are met exactly: 180 gives 20 words and 900
        // gives 100.
        while (label.size() < static_cast<std::size_t>(length))
            label += "corridor ";
        doc.SetGroupLabel(label, 3);
        // Form feeds separate the pages in the extracted text, so the index in this list tells the
        // page a line was printed on.
        const QStringList pages = PdfText(Export(doc, facts)).split(QLatin1Char('\f'));
        for (int s = 1; s <= 17; ++s) {
            int pageOfFirst = -1;
            for (int line = 1; line <= 4; ++line) {
                // The space after the unit number keeps Unit1 from matching inside Unit11, and the
                // mark Unit...line is unlike the labels, so a hit can come only from the status
                // block.
                const QString text = QStringLiteral("Unit%1 line%2:").arg(s).arg(line);
                int page = -1;
                for (int p = 0; p < pages.size(); ++p)
                    if (pages[p].contains(text))
                        page = p;
                // A page of -1 means the line was printed nowhere. The test stops there, so
                // pageOfFirst is a real page whenever it is compared.
                ASSERT_GE(page, 0) << text.toStdString();
                if (line == 1)
                    pageOfFirst = page;
                EXPECT_EQ(page, pageOfFirst) << text.toStdString();
            }
        }
    }
}

TEST_F(ReportPdfTest, PictureHasItsSplittersAtEveryCount) {
    const struct {
        int splitters;
        int pages; // the picture's page is the last
    } cases[] = {{1, 2}, {9, 2}, {17, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.splitters);
        CPxcconfigDoc doc;
        FillExampleSetup(doc, c.splitters, 1);
        const InstallationPicture picture = LayOutInstallation(doc);
        EXPECT_EQ(picture.splitters.size(), static_cast<std::size_t>(c.splitters));
        const QString pdf = Export(doc);
        // Checked with ASSERT because the last page is rendered next, and that needs the count to
        // be right.
        ASSERT_EQ(PdfPageCount(pdf), c.pages);
        const QImage page = PdfPage(pdf, c.pages, 40);
        ASSERT_FALSE(page.isNull());
        // A4 at 40 dots per inch, and well inked.
        EXPECT_EQ(page.size(), QSize(331, 468));
        // At least one pixel in a hundred must be dark, which is more than 1549 of the 154908
        // here; a page with just its heading would have far fewer.
        EXPECT_GT(DarkPixels(page), page.width() * page.height() / 100);
        const QString text = OneLine(PdfText(pdf));
        EXPECT_TRUE(text.contains(QStringLiteral("Picture of the installation")));
        // Splitter codes start at 71, so splitter 17 is looked up as code 87. With four zones per
        // splitter its last zone is 68.
        EXPECT_TRUE(text.contains(
            QStringLiteral("Splitter %1 code %2").arg(c.splitters).arg(70 + c.splitters)));
        EXPECT_TRUE(text.contains(QStringLiteral("Zone %1").arg(4 * c.splitters)));
    }
}

TEST(PictureTexts, FitTheirFieldsAtEverySize) {
    // Widest content: two-digit zones and splitters, nine groups on a zone, long labels.
    for (int splitters : {1, 9, 17}) {
        for (int audioClass : {0, 1}) {
            CPxcconfigDoc doc;
            FillExampleSetup(doc, splitters, audioClass);
            // The code of the last splitter goes into the fifth slot of every group, so all groups
            // appear on each of that splitter's zones.
            for (int g = 0; g < kGroupCount; ++g)
                doc.SetZoneCode(g, 4, 70 + splitters);
            const InstallationPicture picture = LayOutInstallation(doc);
            // Both a coarse and a fine scale are measured, about 114 and 599 dots per inch,
            // because font metrics do not scale exactly with size.
            for (double pxPerMm : {4.5, 23.6}) {
                for (const PictureText& text : picture.texts) {
                    // Texts marked for eliding may be longer than their field, so their full width
                    // says nothing here.
                    if (text.elide)
                        continue;
                    const QFontMetricsF metrics(PictureFont(text, pxPerMm));
                    const QString string = ReportString(text.text);
                    EXPECT_LE(metrics.horizontalAdvance(string), text.rect.width * pxPerMm)
                        << text.text << " at " << pxPerMm;
                    // The height may exceed the field by five percent, while the width above gets
                    // no allowance.
                    EXPECT_LE(metrics.height(), text.rect.height * pxPerMm * 1.05)
                        << text.text << " at " << pxPerMm;
                }
            }
        }
    }
}

TEST(PictureFit, SeventeenSplittersStayLegibleOnEitherPaper) {
    CPxcconfigDoc doc;
    FillExampleSetup(doc, 17, 1);
    const InstallationPicture picture = LayOutInstallation(doc);
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter}) {
        // Twelve millimetres on each side leave 186 x 273 mm of A4 and about 192 x 255 mm of
        // Letter. Letter is wider but shorter, so neither paper stands in for the other.
        const QPageLayout layout(QPageSize(id), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                 QPageLayout::Millimeter);
        const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
        // The bands above and below and the picture's heading.
        EXPECT_GE(PictureFit(picture, paint.width(), paint.height() - 14 - 10), 0.9) << id;
    }
}

// Sizes are in millimetres and the orientation does not matter: 216 x 279 and 279 x 216 both give
// Letter. A size of zero by zero falls back to A4.
TEST(ReportPageSize, LetterWhereTheLocaleUsesIt) {
    EXPECT_EQ(PageSizeForPaper(216, 279), QPageSize::Letter);
    EXPECT_EQ(PageSizeForPaper(279, 216), QPageSize::Letter);
    EXPECT_EQ(PageSizeForPaper(210, 297), QPageSize::A4);
    EXPECT_EQ(PageSizeForPaper(0, 0), QPageSize::A4);
    EXPECT_EQ(PageSizeForLocale(QLocale(QLocale::English, QLocale::UnitedStates)),
              QPageSize::Letter);
    EXPECT_EQ(PageSizeForLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)), QPageSize::A4);
    EXPECT_EQ(PageSizeForLocale(QLocale(QLocale::German, QLocale::Germany)), QPageSize::A4);
}

} // namespace
