#pragma once

#include "InstallationReport.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QTextLayout;

// The report's text laid out on pages of the body's size, line by line: each cell wraps in
// its column (a word wider than the column breaks anywhere), a row breaks between its lines,
// and a heading stays with the first line after it. Every line is placed on exactly one page.
class CReportFlow {
public:
    CReportFlow(const InstallationReport& report, QPaintDevice* device, const QSizeF& body);
    ~CReportFlow();

    int PageCount() const { return m_pages; }
    // How far down the last page the text reaches.
    double LastPageHeight() const { return m_y; }
    // Paints one page (from 0) with the body's top left corner at `origin`.
    void PaintPage(QPainter& painter, int page, const QPointF& origin) const;

private:
    struct Line {
        int page;
        QPointF position;   // of the line's top left corner in the body
        std::size_t layout; // index in m_layouts
        int line;
    };
    struct Fill {
        int page;
        QRectF rect;
        QColor colour;
    };

    // Lays the text out in lines of that width; its index in m_layouts.
    std::size_t Lay(const QString& text, const QFont& font, double width);
    void Paragraph(const QString& text, const QFont& font, double spaceAbove, bool keepWithNext);
    void Section(const ReportSection& section);
    // A row's cells laid out in their columns, not yet placed on a page.
    struct LaidRow {
        std::vector<std::size_t> layouts;
        int lines = 0;
        double step = 0;
    };
    LaidRow LayRow(const std::vector<ReportCell>& cells, const std::vector<double>& widths,
                   bool headings, bool captions);
    double RowHeight(const LaidRow& row) const;
    void PlaceRow(const LaidRow& row, const std::vector<double>& widths, bool headings,
                  bool captions);
    void Row(const std::vector<ReportCell>& cells, const std::vector<double>& widths, bool headings,
             bool captions);
    // The rows of a block from `first` on, moved to the next page first when they would be
    // split and fit on one; the index after the block.
    std::size_t Block(const ReportSection& section, std::size_t first,
                      const std::vector<double>& widths);
    void NewPage();
    double Points(double points) const;

    QPaintDevice* m_device;
    QSizeF m_body;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::vector<Line> m_lines;
    std::vector<Fill> m_fills;
    int m_page = 0;
    double m_y = 0;
    int m_pages = 1;
};
