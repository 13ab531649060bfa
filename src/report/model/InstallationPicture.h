#pragma once

#include <string>
#include <vector>

class CPxcconfigDoc;

// The picture of the installation, laid out in millimetres at print size from the setup's
// values: the Zone Controller, its splitters in rows of four on a bus, each splitter with its
// zones numbered as the controller numbers them, a mark on every background-music zone, the
// groups each zone belongs to, and a legend. A painter only scales it and draws what is here.

struct PictureRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double Right() const { return x + width; }
    double Bottom() const { return y + height; }
};

enum class TextAlign { Left, Centre, Right };

struct PictureText {
    PictureRect rect;
    std::string text; // 8-bit, Latin-1
    double size = 0;  // font height (em) in millimetres
    bool bold = false;
    TextAlign align = TextAlign::Left;
    // A label: shortened to its rect when too long; the report's table has it whole.
    bool elide = false;
};

struct PictureWire {
    double x1, y1, x2, y2;
};

struct ZoneCell {
    PictureRect rect;
    int zone = 0;
    bool backgroundMusic = false;
    std::vector<int> groups; // 91..99
};

struct SplitterBox {
    PictureRect rect;
    int splitter = 0; // 1..17
    std::vector<ZoneCell> zones;
};

struct InstallationPicture {
    double width = 0;
    double height = 0;
    PictureRect controller;
    std::vector<SplitterBox> splitters;
    std::vector<PictureWire> wires;
    std::vector<PictureRect> musicMarks;
    std::vector<PictureText> texts;
};

InstallationPicture LayOutInstallation(const CPxcconfigDoc& setup);
