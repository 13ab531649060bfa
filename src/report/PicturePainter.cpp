/*
 * Draws an installation picture, laid out in millimetres, through a QPainter at whatever scale and
 * position the caller gives. Scaler converts points, rectangles and pen widths to device pixels,
 * so the painting code stays in millimetres. The layers go down in a fixed order, wires,
 * controller, splitters with their zones, music marks and texts, because each filled box covers
 * what was painted before it.
 */
#include "PicturePainter.h"

#include "ReportText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Line widths in millimetres.
constexpr double kControllerLine = 0.5;
constexpr double kSplitterLine = 0.35;
constexpr double kZoneLine = 0.2;
constexpr double kWireLine = 0.3;

// A light fill that prints as a pale grey in black and white.
const QColor kControllerFill(0xE8, 0xE8, 0xE8);

class Scaler {
public:
    Scaler(const QPointF& origin, double pxPerMm) : m_origin(origin), m_scale(pxPerMm) {}

    // With the origin at (100, 50) and 4.5 pixels per millimetre, the point (10, 20) lands at
    // (145, 140).
    QPointF Point(double x, double y) const {
        return {m_origin.x() + x * m_scale, m_origin.y() + y * m_scale};
    }
    QRectF Rect(const PictureRect& r) const {
        return {Point(r.x, r.y), QSizeF(r.width * m_scale, r.height * m_scale)};
    }
    QPen Pen(double widthMm) const {
        QPen pen(Qt::black, widthMm * m_scale);
        // Mitred joins keep the corners of the boxes square even when the line is several pixels
        // wide.
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }
    double Scale() const { return m_scale; }

private:
    QPointF m_origin;
    double m_scale;
};

// A quaver: a filled head at the bottom left, its stem and a flag.
void PaintMusicMark(QPainter& painter, const QRectF& r) {
    const QRectF head(r.left(), r.top() + r.height() * 0.62, r.width() * 0.5, r.height() * 0.36);
    // The stem sits slightly inside the head's right edge, so that the two overlap without a gap:
    // in a mark 100 wide the head ends at 50 and the stem stands at 46.
    const double stemX = head.right() - r.width() * 0.04;
    QPainterPath flag;
    flag.moveTo(stemX, r.top());
    flag.cubicTo(stemX + r.width() * 0.15, r.top() + r.height() * 0.25, r.right(),
                 r.top() + r.height() * 0.25, r.right() - r.width() * 0.05,
                 r.top() + r.height() * 0.55);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(head);
    // The flag is an open curve; with a brush set, drawPath would close and fill it.
    painter.setBrush(Qt::NoBrush);
    // Below a width of about 11 pixels the 9 percent would give less than one pixel, so the
    // minimum takes over.
    QPen pen(Qt::black, std::max(1.0, r.width() * 0.09));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(stemX, head.center().y()), QPointF(stemX, r.top()));
    painter.drawPath(flag);
    painter.restore();
}

Qt::Alignment Alignment(TextAlign align) {
    switch (align) {
    case TextAlign::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlign::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void PaintText(QPainter& painter, const Scaler& scale, const PictureText& text) {
    const QFont font = PictureFont(text, scale.Scale());
    const QRectF rect = scale.Rect(text.rect);
    QString string = ReportString(text.text);
    // Shortened with the font and width it is drawn with; both already include the scale.
    if (text.elide)
        string = QFontMetricsF(font).elidedText(string, Qt::ElideRight, rect.width());
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect, static_cast<int>(Alignment(text.align)) | Qt::TextSingleLine, string);
}

} // namespace

QFont PictureFont(const PictureText& text, double pxPerMm) {
    // The size is rounded to whole pixels: 3 mm at 4.5 pixels per millimetre is 13.5, which
    // becomes 14.
    return ReportFont(static_cast<int>(std::lround(text.size * pxPerMm)), text.bold);
}

void PaintInstallationPicture(QPainter& painter, const InstallationPicture& picture,
                              const QPointF& origin, double pxPerMm) {
    const Scaler scale(origin, pxPerMm);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(scale.Pen(kWireLine));
    for (const PictureWire& wire : picture.wires)
        painter.drawLine(scale.Point(wire.x1, wire.y1), scale.Point(wire.x2, wire.y2));

    painter.setPen(scale.Pen(kControllerLine));
    painter.setBrush(kControllerFill);
    painter.drawRect(scale.Rect(picture.controller));

    // The white brush stays set for all boxes; only the pen changes. Each splitter is drawn before
    // its zones, as its fill would otherwise cover them.
    painter.setBrush(Qt::white);
    for (const SplitterBox& box : picture.splitters) {
        painter.setPen(scale.Pen(kSplitterLine));
        painter.drawRect(scale.Rect(box.rect));
        painter.setPen(scale.Pen(kZoneLine));
        for (const ZoneCell& zone : box.zones)
            painter.drawRect(scale.Rect(zone.rect));
    }

    for (const PictureRect& mark : picture.musicMarks)
        PaintMusicMark(painter, scale.Rect(mark));
    for (const PictureText& text : picture.texts)
        PaintText(painter, scale, text);
    painter.restore();
}
