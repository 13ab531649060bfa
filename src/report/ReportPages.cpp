/*
 * Composes the finished pages: header and footer bands, the report's text and the picture of the
 * installation. PageGeometry derives the areas from the device, CReportFlow lays the text out in
 * the body, and PaintReportPages decides from the height left where the picture goes. All of this
 * happens before painting begins, because the footer of the first page already states the total
 * number of pages.
 */
#include "ReportPages.h"

#include "PicturePainter.h"
#include "ReportFlow.h"
#include "ReportText.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kMmPerInch = 25.4;
// Header and footer bands inside the page's margins, in millimetres.
constexpr double kBandHeight = 4;
constexpr double kBandGap = 3;
constexpr double kBandPoints = 8;
constexpr double kHeadingPoints = 12.5;
constexpr double kPictureHeadingMm = 10;
constexpr double kPictureSpaceMm = 6;

class PageGeometry {
public:
    explicit PageGeometry(QPagedPaintDevice& device)
        : m_dpi(device.logicalDpiX()),
          m_paint(device.pageLayout().paintRectPixels(static_cast<int>(m_dpi))) {}

    double Px(double mm) const { return mm * m_dpi / kMmPerInch; }
    QRectF Header() const { return {0, 0, Width(), Px(kBandHeight)}; }
    QRectF Footer() const { return {0, Height() - Px(kBandHeight), Width(), Px(kBandHeight)}; }
    // Space for a band and its gap is taken off at both ends: a paint area 273 mm high leaves a
    // body of 259 mm.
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

QString SetupName(const InstallationReport& report) {
    // The first row of the first section is the setup's name.
    if (report.sections.empty() || report.sections.front().rows.empty() ||
        report.sections.front().rows.front().size() < 2)
        return {};
    const ReportCell& name = report.sections.front().rows.front()[1];
    return ReportString(name.text, name.encoding);
}

void PaintBands(QPainter& painter, const PageGeometry& page, const InstallationReport& report,
                int pageNumber, int pageCount) {
    painter.save();
    const QFont font = ReportPointFont(kBandPoints);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF header = page.Header();
    const QString title =
        QStringLiteral("QR7 Paxmere Programmer 2 \u00B7 ") + ReportString(report.title);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, title);
    // The name is printed whole on the first page; here it only has the room left.
    const QFontMetricsF metrics(font, painter.device());
    // At least 8 mm stay free between title and name. A long title can make the room negative,
    // hence the lower limit of 0 below.
    const double room = header.width() - metrics.horizontalAdvance(title) - page.Px(8);
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter,
                     metrics.elidedText(SetupName(report), Qt::ElideMiddle, std::max(0.0, room)));
    painter.setPen(QPen(Qt::black, page.Px(0.2)));
    painter.drawLine(header.bottomLeft(), header.bottomRight());
    painter.drawText(page.Footer(), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pageCount));
    painter.restore();
}

} // namespace

double PictureFit(const InstallationPicture& picture, double widthMm, double heightMm) {
    // An empty picture has nothing to scale and would cause a division by zero.
    if (picture.width <= 0 || picture.height <= 0)
        return 1;
    // A picture of 200 x 100 mm in a space of 180 x 250 mm gives 0.9; the 1.0 keeps small pictures
    // from being enlarged.
    return std::min({1.0, widthMm / picture.width, heightMm / picture.height});
}

bool PaintReportPages(QPagedPaintDevice& device, const InstallationReport& report,
                      const InstallationPicture& picture) {
    const PageGeometry page(device);
    const QRectF body = page.Body();
    const CReportFlow text(report, &device, body.size());
    // The picture follows the text on its last page when it fits there at print size, else
    // it has a page of its own, scaled down as far as that page needs.
    const double below = text.LastPageHeight() + page.Px(kPictureSpaceMm);
    // Only the height decides. In a body of 259 mm with 100 mm of text, a picture 140 mm high
    // needs 256 mm and stays; one of 145 mm needs 261 mm and moves. A picture too wide for the
    // body is shrunk by PictureFit on either page.
    const bool ownPage =
        below + page.Px(kPictureHeadingMm) + page.Px(picture.height) > body.height();
    const int pageCount = text.PageCount() + (ownPage ? 1 : 0);

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int p = 0; p < text.PageCount(); ++p) {
        // Beginning to paint already opens the first page, so a new one is asked for only between
        // pages.
        if (p > 0)
            device.newPage();
        PaintBands(painter, page, report, p + 1, pageCount);
        text.PaintPage(painter, p, body.topLeft());
    }

    double top = body.top() + below;
    if (ownPage) {
        device.newPage();
        PaintBands(painter, page, report, pageCount, pageCount);
        top = body.top();
    }
    painter.setFont(ReportPointFont(kHeadingPoints, true));
    painter.drawText(QRectF(body.left(), top, body.width(), page.Px(kPictureHeadingMm)),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Picture of the installation"));
    top += page.Px(kPictureHeadingMm);
    // PictureFit works in millimetres, so the space left under the heading is converted back from
    // pixels.
    const double mmPerPx = 1 / page.Px(1);
    const double fit = PictureFit(picture, body.width() * mmPerPx, (body.bottom() - top) * mmPerPx);
    const double scale = page.Px(1) * fit;
    PaintInstallationPicture(painter, picture,
                             QPointF(body.left() + (body.width() - picture.width * scale) / 2, top),
                             scale);
    // Ending the painter finishes the output, and its result is the function's.
    return painter.end();
}
