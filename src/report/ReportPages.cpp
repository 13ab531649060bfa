#include "ReportPages.h"

#include "PicturePainter.h"
#include "ReportText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace {

constexpr double kMmPerInch = 25.4;
// The text layout scales its borders, paddings and margins from 96 dots per inch to the
// device: a point there is 96 / 72 of its units.
constexpr double kPoint = 96.0 / 72.0;
// Header and footer bands inside the page's margins, in millimetres.
constexpr double kBandHeight = 4;
constexpr double kBandGap = 3;
constexpr double kBodyPoints = 10;
constexpr double kBandPoints = 8;
constexpr double kHeadingPoints = 12.5;
constexpr double kTitlePoints = 18;
constexpr double kSubtitlePoints = 13;
constexpr double kPictureHeadingMm = 10;

const QColor kHeadingFill(0xE0, 0xE0, 0xE0);

QString AppAndTitle(const InstallationReport& report) {
    return QStringLiteral("QR7 Paxmere Programmer 2 \u00B7 ") + ReportString(report.title);
}

class PageGeometry {
public:
    explicit PageGeometry(QPagedPaintDevice& device)
        : m_dpi(device.logicalDpiX()),
          m_paint(device.pageLayout().paintRectPixels(static_cast<int>(m_dpi))) {}

    double Px(double mm) const { return mm * m_dpi / kMmPerInch; }
    QRectF Header() const { return {0, 0, Width(), Px(kBandHeight)}; }
    QRectF Footer() const { return {0, Height() - Px(kBandHeight), Width(), Px(kBandHeight)}; }
    QRectF Body() const {
        const double top = Px(kBandHeight + kBandGap);
        return {0, top, Width(), Height() - 2 * top};
    }

private:
    double Width() const { return m_paint.width(); }
    double Height() const { return m_paint.height(); }

    double m_dpi;
    QRect m_paint;
};

void PaintBands(QPainter& painter, const PageGeometry& page, const InstallationReport& report,
                const QString& setupName, int pageNumber, int pageCount) {
    painter.save();
    const QFont font = ReportPointFont(kBandPoints);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF header = page.Header();
    const QString title = AppAndTitle(report);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, title);
    // The name is printed whole on the first page; here it only has the room left.
    const QFontMetricsF metrics(font, painter.device());
    const double room = header.width() - metrics.horizontalAdvance(title) - page.Px(8);
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter,
                     metrics.elidedText(setupName, Qt::ElideMiddle, std::max(0.0, room)));
    painter.setPen(QPen(Qt::black, page.Px(0.2)));
    painter.drawLine(header.bottomLeft(), header.bottomRight());
    painter.drawText(page.Footer(), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pageCount));
    painter.restore();
}

QTextCharFormat CharFormat(double points, bool bold = false) {
    QTextCharFormat format;
    format.setFont(ReportPointFont(points, bold));
    return format;
}

void AddHeading(QTextCursor& cursor, const QString& text, double points, double spaceAbove) {
    QTextBlockFormat block;
    block.setTopMargin(spaceAbove);
    block.setBottomMargin(spaceAbove / 3);
    cursor.insertBlock(block, CharFormat(points, true));
    cursor.insertText(text);
}

void AddTable(QTextCursor& cursor, const ReportSection& section) {
    const bool headed = !section.headings.empty();
    const int columns = static_cast<int>(section.widths.size());
    const int rows = static_cast<int>(section.rows.size()) + (headed ? 1 : 0);
    if (columns == 0 || rows == 0)
        return;

    QTextTableFormat format;
    format.setBorder(headed ? 0.5 * kPoint : 0);
    format.setBorderBrush(Qt::black);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(2.5 * kPoint);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setHeaderRowCount(headed ? 1 : 0);
    int total = 0;
    for (int width : section.widths)
        total += width;
    QList<QTextLength> constraints;
    for (int width : section.widths)
        constraints.append(QTextLength(QTextLength::PercentageLength, 100.0 * width / total));
    format.setColumnWidthConstraints(constraints);

    QTextTable* table = cursor.insertTable(rows, columns, format);
    const QTextCharFormat body = CharFormat(kBodyPoints);
    const QTextCharFormat caption = CharFormat(kBodyPoints, true);
    int row = 0;
    if (headed) {
        for (int c = 0; c < columns && c < static_cast<int>(section.headings.size()); ++c) {
            QTextTableCell cell = table->cellAt(0, c);
            QTextCharFormat cellFormat = cell.format();
            cellFormat.setBackground(kHeadingFill);
            cell.setFormat(cellFormat);
            cell.firstCursorPosition().insertText(ReportString(section.headings[c]), caption);
        }
        row = 1;
    }
    for (const std::vector<ReportCell>& cells : section.rows) {
        for (int c = 0; c < columns && c < static_cast<int>(cells.size()); ++c) {
            const ReportCell& cell = cells[c];
            // A list's first column names the value beside it.
            table->cellAt(row, c).firstCursorPosition().insertText(
                ReportString(cell.text, cell.encoding), !headed && c == 0 ? caption : body);
        }
        ++row;
    }
    cursor.movePosition(QTextCursor::End);
}

QString SetupName(const InstallationReport& report) {
    // The first row of the first section is the setup's name.
    if (report.sections.empty() || report.sections.front().rows.empty() ||
        report.sections.front().rows.front().size() < 2)
        return {};
    const ReportCell& name = report.sections.front().rows.front()[1];
    return ReportString(name.text, name.encoding);
}

} // namespace

void FillReportDocument(QTextDocument& document, const InstallationReport& report) {
    document.setDocumentMargin(0);
    document.setDefaultFont(ReportPointFont(kBodyPoints));
    QTextOption option = document.defaultTextOption();
    // A label without spaces still wraps inside its cell.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);

    QTextCursor cursor(&document);
    cursor.setCharFormat(CharFormat(kTitlePoints, true));
    cursor.insertText(ReportString(report.title));
    QTextBlockFormat subtitle;
    subtitle.setTopMargin(2 * kPoint);
    cursor.insertBlock(subtitle, CharFormat(kSubtitlePoints));
    cursor.insertText(SetupName(report));
    for (const ReportSection& section : report.sections) {
        AddHeading(cursor, ReportString(section.title), kHeadingPoints, 10 * kPoint);
        AddTable(cursor, section);
    }
}

double PictureFit(const InstallationPicture& picture, double widthMm, double heightMm) {
    if (picture.width <= 0 || picture.height <= 0)
        return 1;
    return std::min({1.0, widthMm / picture.width, heightMm / picture.height});
}

bool PaintReportPages(QPagedPaintDevice& device, const InstallationReport& report,
                      const InstallationPicture& picture) {
    const PageGeometry page(device);
    const QRectF body = page.Body();

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    FillReportDocument(document, report);
    document.setPageSize(body.size());
    const int textPages = document.pageCount();
    const int pageCount = textPages + 1;
    const QString setupName = SetupName(report);

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int p = 0; p < textPages; ++p) {
        if (p > 0)
            device.newPage();
        PaintBands(painter, page, report, setupName, p + 1, pageCount);
        painter.save();
        painter.translate(body.left(), body.top() - p * body.height());
        document.drawContents(&painter, QRectF(0, p * body.height(), body.width(), body.height()));
        painter.restore();
    }

    device.newPage();
    PaintBands(painter, page, report, setupName, pageCount, pageCount);
    painter.setFont(ReportPointFont(kHeadingPoints, true));
    painter.drawText(QRectF(body.left(), body.top(), body.width(), page.Px(kPictureHeadingMm)),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Picture of the installation"));
    const double mmPerPx = 1 / page.Px(1);
    const double fit =
        PictureFit(picture, body.width() * mmPerPx, body.height() * mmPerPx - kPictureHeadingMm);
    const double scale = page.Px(1) * fit;
    const QPointF origin(body.left() + (body.width() - picture.width * scale) / 2,
                         body.top() + page.Px(kPictureHeadingMm));
    PaintInstallationPicture(painter, picture, origin, scale);
    return painter.end();
}
