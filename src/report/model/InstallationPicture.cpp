/*
 * Turns a setup into a finished list of rectangles, wires, marks and texts with fixed positions,
 * so that drawing needs no further look at the setup. One layout object takes the setup's splitter
 * count and audio class once, then fills a single picture from top to bottom. Each step hands the
 * lower edge it reached to the next, and the last edge becomes the picture's height. The wires
 * come after the boxes because their positions are read back from the boxes already placed. The
 * width is fixed; only the height varies with the setup.
 */
#include "InstallationPicture.h"

#include "Installation.h"
#include "InstallationReport.h"
#include "pxcconfigDoc.h"

#include <algorithm>
#include <string>

namespace {

// Millimetres at print size. The sizes hold the longest texts: "Splitter 17", "code 87",
// "Zone 68" and nine group numbers in three rows of three.
constexpr double kWidth = 180;
// Left of kGridLeft, so the vertical line passes the boxes without touching them, yet still under
// the controller's box, which starts at 0.
constexpr double kTrunkX = 2;

constexpr double kControllerWidth = 84;
constexpr double kControllerHeight = 14;

constexpr double kGridLeft = 6;
constexpr double kGridTop = kControllerHeight + 9;
constexpr int kColumns = 4;
constexpr double kBoxGap = 4;
// What the left margin and three gaps leave, shared by four: (180 - 6 - 12) / 4 = 40.5.
constexpr double kBoxWidth = (kWidth - kGridLeft - (kColumns - 1) * kBoxGap) / kColumns;
constexpr double kRowGap = 7;
// Half of kRowGap, so a rail runs midway between two rows of boxes; it must stay smaller than that
// gap or the rail would cross the row above.
constexpr double kRailAbove = 3.5;
constexpr double kBoxTitle = 5.5;
constexpr double kBoxPadding = 2;

constexpr int kCellColumns = 2;
constexpr double kCellGap = 1.5;
// (40.5 - 4 - 1.5) / 2 = 17.5.
constexpr double kCellWidth = (kBoxWidth - 2 * kBoxPadding - kCellGap) / kCellColumns;
constexpr double kCellHeight = 13;
constexpr double kMarkSize = 2.8;
constexpr int kGroupsPerRow = 3;
// Three rows starting 4.3 below the cell's top end at 4.3 + 3 * 2.85 = 12.85, just inside
// kCellHeight; raising either number needs a taller cell.
constexpr double kGroupRowHeight = 2.85;

constexpr double kLegendGap = 6;
constexpr double kLegendRow = 4;
constexpr int kLegendColumns = 3;

constexpr double kTitleSize = 3.4;
constexpr double kBoxTitleSize = 3.0;
constexpr double kZoneTitleSize = 2.6;
constexpr double kSmallSize = 2.3;
constexpr double kLegendSize = 2.5;

// The groups (91 to 99), ascending, that name the zone by its number or by its splitter's code.
std::vector<int> GroupsOfZone(const CPxcconfigDoc& setup, int zone) {
    const int splitter = SplitterOfZone(zone, ZonesPerSplitter(setup.GetAudioClass()));
    std::vector<int> groups;
    for (int g = 0; g < kGroupCount; ++g) {
        const std::uint8_t* codes = setup.GetGroupZones(g);
        // A code of 0 is an empty slot and names nothing. Since any_of gives one answer per group,
        // a group that lists both the zone and its splitter, or the same code twice, is still
        // added once.
        const bool named = std::any_of(codes, codes + kComponentCount, [&](std::uint8_t code) {
            return code != 0 &&
                   (code == zone || (splitter != 0 && SplitterOfCode(code) == splitter));
        });
        if (named)
            groups.push_back(kFirstGroupId + g);
    }
    return groups;
}

// Holds the picture while it is built. The setup is kept by reference and must outlive the object.
class Layout {
public:
    // The count is clamped for drawing only, so a negative or oversized value in the setup cannot
    // lead to boxes outside the permitted range; the texts still quote the setup's own number.
    explicit Layout(const CPxcconfigDoc& setup)
        : m_setup(setup), m_zonesPerSplitter(ZonesPerSplitter(setup.GetAudioClass())),
          m_splitters(std::clamp(setup.GetSplitterCount(), 0, kMaxSplitters)) {}

    // Works once per object, since the picture is moved out at the end.
    InstallationPicture Run() {
        m_picture.width = kWidth;
        AddController();
        double bottom = kGridTop;
        // Splitters are placed in ascending order, so the last one lies in the lowest row and its
        // bottom is the grid's bottom. With none, bottom stays at kGridTop.
        for (int s = 1; s <= m_splitters; ++s)
            bottom = AddSplitter(s);
        AddBus();
        bottom = AddNote(bottom);
        m_picture.height = AddLegend(bottom + kLegendGap);
        return std::move(m_picture);
    }

private:
    void Text(const PictureRect& rect, std::string text, double size, bool bold = false,
              TextAlign align = TextAlign::Left, bool elide = false) {
        m_picture.texts.push_back({rect, std::move(text), size, bold, align, elide});
    }

    void AddController() {
        // Above its splitters, at the left where their line starts.
        const PictureRect box{0, 0, kControllerWidth, kControllerHeight};
        m_picture.controller = box;
        const int audioClass = m_setup.GetAudioClass();
        const std::string wiring =
            m_zonesPerSplitter != 0 ? ClassModeName(static_cast<unsigned>(audioClass)) + " wiring"
                                    : "Audio class unknown";
        const int count = m_setup.GetSplitterCount();
        const std::string splitters =
            std::to_string(count) + (count == 1 ? " splitter" : " splitters");
        const std::string paging =
            "Zone paging " + PagingModeName(static_cast<unsigned>(m_setup.GetZonePaging()));
        Text({box.x, box.y + 1, box.width, 4.2}, "Zone Controller", kTitleSize, true,
             TextAlign::Centre);
        Text({box.x, box.y + 5.6, box.width, 3.2}, wiring + ", " + splitters, kLegendSize, false,
             TextAlign::Centre);
        Text({box.x, box.y + 9.2, box.width, 3.2}, paging, kLegendSize, false, TextAlign::Centre);
    }

    // The same for every box of a picture, which keeps the rows even. Zone rows are rounded up:
    // four zones give two rows and 5.5 + 26 + 1.5 + 2 = 35; with no known zones, room for one line
    // of text gives 11.5.
    double BoxHeight() const {
        const int rows = (m_zonesPerSplitter + kCellColumns - 1) / kCellColumns;
        if (rows == 0)
            return kBoxTitle + 4 + kBoxPadding;
        return kBoxTitle + rows * kCellHeight + (rows - 1) * kCellGap + kBoxPadding;
    }

    // Splitters count from 1, filling rows from the left. Splitter 6 falls in column 1, row 1: x =
    // 6 + 44.5 = 50.5 and, with boxes 35 high, y = 23 + 42 = 65.
    PictureRect BoxRect(int splitter) const {
        const int column = (splitter - 1) % kColumns;
        const int row = (splitter - 1) / kColumns;
        return {kGridLeft + column * (kBoxWidth + kBoxGap),
                kGridTop + row * (BoxHeight() + kRowGap), kBoxWidth, BoxHeight()};
    }

    double AddSplitter(int splitter) {
        SplitterBox box;
        box.rect = BoxRect(splitter);
        box.splitter = splitter;
        const PictureRect& r = box.rect;
        const PictureRect title{r.x + kBoxPadding, r.y + 0.8, r.width - 2 * kBoxPadding, 4};
        Text(title, "Splitter " + std::to_string(splitter), kBoxTitleSize, true);
        // Shares the title's rectangle, aligned to the other end of the same line.
        Text(title, "code " + std::to_string(kSplitterCodeBase + splitter), kSmallSize, false,
             TextAlign::Right);
        if (m_zonesPerSplitter == 0)
            Text({r.x + kBoxPadding, r.y + kBoxTitle, r.width - 2 * kBoxPadding, 3.5},
                 "audio class unknown", kSmallSize);
        for (int i = 0; i < m_zonesPerSplitter; ++i) {
            const PictureRect cell{r.x + kBoxPadding + (i % kCellColumns) * (kCellWidth + kCellGap),
                                   r.y + kBoxTitle + (i / kCellColumns) * (kCellHeight + kCellGap),
                                   kCellWidth, kCellHeight};
            // Zones are numbered on through the splitters: with four to each, splitter 3 starts at
            // (3 - 1) * 4 + 1 = 9.
            box.zones.push_back(AddZone(cell, (splitter - 1) * m_zonesPerSplitter + i + 1));
        }
        m_picture.splitters.push_back(std::move(box));
        // r still refers to the box just moved from; that holds because a rectangle is plain
        // doubles, which a move merely copies.
        return r.Bottom();
    }

    ZoneCell AddZone(const PictureRect& cell, int zone) {
        // Zone numbers start at 1, while the background music flags are indexed from 0.
        ZoneCell zoneCell{cell, zone, m_setup.GetBgMusicZone(zone - 1) != 0,
                          GroupsOfZone(m_setup, zone)};
        // The width stops short of the mark's corner, so the title and the music mark cannot share
        // space.
        Text({cell.x + 1, cell.y + 0.6, cell.width - 2 - kMarkSize, 3.4},
             "Zone " + std::to_string(zone), kZoneTitleSize, true);
        if (zoneCell.backgroundMusic)
            m_picture.musicMarks.push_back(
                {cell.Right() - 0.8 - kMarkSize, cell.y + 0.8, kMarkSize, kMarkSize});
        const std::vector<int>& groups = zoneCell.groups;
        if (groups.empty())
            Text({cell.x + 1, cell.y + 4.3, cell.width - 2, kGroupRowHeight}, "no group",
                 kSmallSize);
        // Each pass writes one line of up to three numbers: five groups give a line of three and a
        // line of two.
        for (std::size_t first = 0; first < groups.size(); first += kGroupsPerRow) {
            std::string row;
            for (std::size_t i = first; i < groups.size() && i < first + kGroupsPerRow; ++i)
                row += (i == first ? "" : " ") + std::to_string(groups[i]);
            const double y =
                cell.y + 4.3 + static_cast<double>(first / kGroupsPerRow) * kGroupRowHeight;
            Text({cell.x + 1, y, cell.width - 2, kGroupRowHeight}, row, kSmallSize);
        }
        return zoneCell;
    }

    // The controller's line runs straight down from it along the left edge; a rail above each
    // row of splitters drops to every box of the row.
    void AddBus() {
        // Needs the controller and all splitter boxes in place.
        const double start = m_picture.controller.Bottom();
        double lowestRail = start;
        for (std::size_t first = 0; first < m_picture.splitters.size(); first += kColumns) {
            // The final row may be short: with six splitters its last index is 5, and the rail
            // ends at the middle of that box instead of running the full width.
            const std::size_t last = std::min(first + kColumns, m_picture.splitters.size()) - 1;
            const double rail = m_picture.splitters[first].rect.y - kRailAbove;
            const PictureRect& end = m_picture.splitters[last].rect;
            m_picture.wires.push_back({kTrunkX, rail, end.x + end.width / 2, rail});
            for (std::size_t i = first; i <= last; ++i) {
                const PictureRect& box = m_picture.splitters[i].rect;
                m_picture.wires.push_back(
                    {box.x + box.width / 2, rail, box.x + box.width / 2, box.y});
            }
            lowestRail = rail;
        }
        // Without splitters there is no rail, so no trunk is drawn from the controller to nowhere.
        if (lowestRail > start)
            m_picture.wires.push_back({kTrunkX, start, kTrunkX, lowestRail});
    }

    // Says what the boxes cannot show: no splitters, or more than an installation has.
    double AddNote(double bottom) {
        const int count = m_setup.GetSplitterCount();
        std::string note;
        if (m_splitters == 0)
            note = "This setup has no splitters.";
        else if (count > kMaxSplitters)
            note = "The setup names " + std::to_string(count) + " splitters; an installation has " +
                   std::to_string(kMaxSplitters) + " at most.";
        if (note.empty())
            return bottom;
        // With no boxes the note takes the place of the grid; otherwise it goes below the last
        // row. The returned edge pushes the legend down, and without a note the edge passes
        // through unchanged.
        const double top = m_splitters == 0 ? kGridTop - 2 : bottom + 3;
        Text({kGridLeft, top, kWidth - kGridLeft, 4.5}, note, kBoxTitleSize);
        return top + 4.5;
    }

    double AddLegend(double top) {
        m_picture.musicMarks.push_back({kGridLeft, top + 0.6, kMarkSize, kMarkSize});
        Text({kGridLeft + kMarkSize + 1.5, top, 50, kLegendRow}, "receives background music",
             kLegendSize);
        Text({kGridLeft + 60, top, kWidth - kGridLeft - 60, kLegendRow},
             "91 95 under a zone: the groups it belongs to", kLegendSize);
        // Only the groups that say something: a label or a zone code.
        std::vector<int> shown;
        for (int g = 0; g < kGroupCount; ++g) {
            const std::uint8_t* codes = m_setup.GetGroupZones(g);
            if (!m_setup.GetGroupLabel(g).empty() ||
                std::any_of(codes, codes + kComponentCount, [](std::uint8_t c) { return c != 0; }))
                shown.push_back(g);
        }
        const double columnWidth = (kWidth - kGridLeft) / kLegendColumns;
        const int count = static_cast<int>(shown.size());
        const int rows = (count + kLegendColumns - 1) / kLegendColumns;
        // Entries run down the columns first: seven groups make three rows, so entries 0 to 2 fill
        // the first column and entry 6 heads the third. With no groups rows is 0, but the loop
        // body that divides by it never runs.
        for (int i = 0; i < count; ++i) {
            const int g = shown[static_cast<std::size_t>(i)];
            const PictureRect rect{kGridLeft + (i / rows) * columnWidth,
                                   top + kLegendRow + 1 + (i % rows) * kLegendRow, columnWidth - 2,
                                   kLegendRow};
            // The only texts that may be shortened, as a label's length comes from the setup and
            // the column's width is fixed.
            Text(rect,
                 std::to_string(kFirstGroupId + g) + "  " + ReportLabel(m_setup.GetGroupLabel(g)),
                 kLegendSize, false, TextAlign::Left, true);
        }
        return top + kLegendRow + 1 + rows * kLegendRow;
    }

    const CPxcconfigDoc& m_setup;
    const int m_zonesPerSplitter;
    const int m_splitters;
    InstallationPicture m_picture;
};

} // namespace

// Uses a fresh layout for each call; the picture returned owns its texts and keeps no reference to
// the setup.
InstallationPicture LayOutInstallation(const CPxcconfigDoc& setup) {
    return Layout(setup).Run();
}
