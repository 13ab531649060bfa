/*
 * Breaks a report into positioned lines and background fills for pages of a fixed size, then
 * paints the pages on request. The constructor does the whole layout: Lay wraps each text into a
 * QTextLayout, and Paragraph and PlaceRow put its lines at the running position m_page and m_y,
 * calling NewPage when one no longer fits. PaintPage only reads the result, so the page count is
 * known before anything is painted. Lines refer to their layouts by index in m_layouts, which
 * therefore keeps its order once filled.
 */
#include "ReportFlow.h"

#include "ReportText.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kBodyPoints = 10;
constexpr double kHeadingPoints = 12.5;
constexpr double kTitlePoints = 18;
constexpr double kSubtitlePoints = 13;
constexpr double kCellPaddingPoints = 2.5;
constexpr double kSectionSpacePoints = 10;

// A hairline under each row of a table, as thin as the device draws.
constexpr double kRuleHeight = 1;

const QColor kHeadingFill(0xE0, 0xE0, 0xE0);
const QColor kRuleColour(0xB0, 0xB0, 0xB0);

QString Cell(const ReportCell& cell) {
    return ReportString(cell.text, cell.encoding);
}

} // namespace

CReportFlow::CReportFlow(const InstallationReport& report, QPaintDevice* device, const QSizeF& body)
    : m_device(device), m_body(body) {
    Paragraph(ReportString(report.title), ReportPointFont(kTitlePoints, true), 0, false);
    // The first row of the first section is the setup's name: the report's subtitle.
    if (!report.sections.empty() && !report.sections.front().rows.empty() &&
        report.sections.front().rows.front().size() > 1)
        Paragraph(Cell(report.sections.front().rows.front()[1]), ReportPointFont(kSubtitlePoints),
                  Points(2), false);
    for (const ReportSection& section : report.sections)
        Section(section);
    // Each cell is drawn whole before the next, so that its text reads on in the file.
    std::stable_sort(m_lines.begin(), m_lines.end(), [](const Line& a, const Line& b) {
        return a.page != b.page ? a.page < b.page : a.layout < b.layout;
    });
}

CReportFlow::~CReportFlow() = default;

double CReportFlow::Points(double points) const {
    return points * m_device->logicalDpiY() / kPointsPerInch;
}

std::size_t CReportFlow::Lay(const QString& text, const QFont& font, double width) {
    auto layout = std::make_unique<QTextLayout>(text, font, m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // A column narrower than its padding would give a negative width; every line gets at least
        // one pixel.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    m_layouts.push_back(std::move(layout));
    return m_layouts.size() - 1;
}

void CReportFlow::NewPage() {
    ++m_page;
    // m_page counts from 0, so the number of pages is one more.
    m_pages = m_page + 1;
    m_y = 0;
}

void CReportFlow::Paragraph(const QString& text, const QFont& font, double spaceAbove,
                            bool keepWithNext) {
    const std::size_t index = Lay(text, font, m_body.width());
    const QTextLayout* layout = m_layouts[index].get();
    if (layout->lineCount() == 0)
        return;
    // A heading needs room for itself and a line of what follows.
    const double needed =
        spaceAbove + layout->lineAt(0).height() * (keepWithNext ? layout->lineCount() + 1 : 1);
    // The space above is left out at the top of a page. A one-line heading of height 20 with 10
    // above it asks for 50: the space, itself and one more line of the same height.
    if (m_y > 0 && m_y + needed > m_body.height())
        NewPage();
    else if (m_y > 0)
        m_y += spaceAbove;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const double height = layout->lineAt(i).height();
        // The test for m_y > 0 lets a line taller than the body be placed at the top of a page
        // instead of leaving an empty page before it.
        if (m_y > 0 && m_y + height > m_body.height())
            NewPage();
        m_lines.push_back({m_page, QPointF(0, m_y), index, i});
        m_y += height;
    }
}

void CReportFlow::Section(const ReportSection& section) {
    Paragraph(ReportString(section.title), ReportPointFont(kHeadingPoints, true),
              Points(kSectionSpacePoints), true);
    int total = 0;
    for (int weight : section.widths)
        total += weight;
    // Without a positive total there are no column widths to share out, so the section ends after
    // its title.
    if (total <= 0)
        return;
    std::vector<double> widths;
    // The widths are weights: 1 and 3 on a body 4000 wide give columns of 1000 and 3000.
    for (int weight : section.widths)
        widths.push_back(m_body.width() * weight / total);
    const bool headed = !section.headings.empty();
    if (headed) {
        std::vector<ReportCell> headings;
        for (const std::string& heading : section.headings)
            headings.push_back({heading});
        Row(headings, widths, true, false);
    }
    // The index moves on inside the loop, by a whole block or by one row.
    for (std::size_t r = 0; r < section.rows.size();) {
        if (section.keepBlocks) {
            r = Block(section, r, widths);
            continue;
        }
        // Without column headings the first cell of each row acts as its caption: it is bold, and
        // the row gets no rule.
        Row(section.rows[r], widths, false, !headed);
        ++r;
    }
}

// A block is one row and the rows after it whose first cell is empty. With first cells "A", "",
// "", "B" and `first` at 0, it covers rows 0 to 2 and returns 3. The result is always greater than
// `first`, which keeps the loop in Section moving.
std::size_t CReportFlow::Block(const ReportSection& section, std::size_t first,
                               const std::vector<double>& widths) {
    const auto continues = [](const std::vector<ReportCell>& row) {
        return row.empty() || row.front().text.empty();
    };
    std::size_t end = first + 1;
    while (end < section.rows.size() && continues(section.rows[end]))
        ++end;
    std::vector<LaidRow> rows;
    double height = 0;
    for (std::size_t r = first; r < end; ++r) {
        // Laid out once to measure the block; the same layouts are placed below.
        rows.push_back(LayRow(section.rows[r], widths, false, true));
        height += RowHeight(rows.back());
    }
    // On a body 1000 high with 800 used, a block of 300 moves to a new page. One of 1200 would not
    // fit there either, so it starts here and breaks between its lines.
    if (m_y > 0 && m_y + height > m_body.height() && height <= m_body.height())
        NewPage();
    for (const LaidRow& row : rows)
        PlaceRow(row, widths, false, true);
    return end;
}

CReportFlow::LaidRow CReportFlow::LayRow(const std::vector<ReportCell>& cells,
                                         const std::vector<double>& widths, bool headings,
                                         bool captions) {
    const double padding = Points(kCellPaddingPoints);
    LaidRow row;
    // The columns decide, not the cells: a missing cell is laid out as empty text and a surplus
    // one is ignored.
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const bool bold = headings || (captions && c == 0);
        const std::size_t index = Lay(c < cells.size() ? Cell(cells[c]) : QString(),
                                      ReportPointFont(kBodyPoints, bold), widths[c] - 2 * padding);
        row.layouts.push_back(index);
        const QTextLayout* layout = m_layouts[index].get();
        row.lines = std::max(row.lines, layout->lineCount());
        // All columns share one line step, the tallest first line among them, so that their lines
        // stay level.
        if (layout->lineCount() > 0)
            row.step = std::max(row.step, layout->lineAt(0).height());
    }
    return row;
}

// Has to match how far PlaceRow moves m_y on one page: with padding 20 and three lines of 100 it
// is 340.
double CReportFlow::RowHeight(const LaidRow& row) const {
    return row.lines == 0 ? 0 : 2 * Points(kCellPaddingPoints) + row.lines * row.step;
}

void CReportFlow::Row(const std::vector<ReportCell>& cells, const std::vector<double>& widths,
                      bool headings, bool captions) {
    PlaceRow(LayRow(cells, widths, headings, captions), widths, headings, captions);
}

void CReportFlow::PlaceRow(const LaidRow& row, const std::vector<double>& widths, bool headings,
                           bool captions) {
    const double padding = Points(kCellPaddingPoints);
    const std::vector<std::size_t>& layouts = row.layouts;
    const int lines = row.lines;
    const double step = row.step;
    if (lines == 0)
        return;
    // A row starts here only if one line and both paddings fit.
    if (m_y > 0 && m_y + 2 * padding + step > m_body.height())
        NewPage();
    double top = m_y;
    m_y += padding;
    for (int k = 0; k < lines; ++k) {
        // When a row breaks, the heading fill for the part above is stored first, because NewPage
        // changes m_page and resets m_y. The rest of the row starts at the top of the next page
        // without upper padding.
        if (m_y > 0 && m_y + step + padding > m_body.height()) {
            if (headings)
                m_fills.push_back(
                    {m_page, QRectF(0, top, m_body.width(), m_y - top), kHeadingFill});
            NewPage();
            top = 0;
        }
        double x = 0;
        for (std::size_t c = 0; c < layouts.size(); ++c) {
            // Cells with fewer lines than the tallest one leave their remaining steps blank.
            if (k < m_layouts[layouts[c]]->lineCount())
                m_lines.push_back({m_page, QPointF(x + padding, m_y), layouts[c], k});
            x += widths[c];
        }
        m_y += step;
    }
    m_y += padding;
    if (headings)
        m_fills.push_back({m_page, QRectF(0, top, m_body.width(), m_y - top), kHeadingFill});
    else if (!captions)
        m_fills.push_back(
            {m_page, QRectF(0, m_y - kRuleHeight, m_body.width(), kRuleHeight), kRuleColour});
}

void CReportFlow::PaintPage(QPainter& painter, int page, const QPointF& origin) const {
    painter.save();
    painter.setPen(Qt::NoPen);
    // Fills go first, or they would cover the text.
    for (const Fill& fill : m_fills)
        if (fill.page == page)
            painter.fillRect(fill.rect.translated(origin), fill.colour);
    painter.setPen(Qt::black);
    for (const Line& line : m_lines) {
        if (line.page != page)
            continue;
        const QTextLine text = m_layouts[line.layout]->lineAt(line.line);
        // QTextLine::draw adds the line's own offset within its layout, so that is taken off: a
        // line at 40 in its layout and placed at 10 is drawn from -30.
        text.draw(&painter, origin + line.position - QPointF(0, text.y()));
    }
    painter.restore();
}
