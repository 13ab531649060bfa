// Arbitrary bytes as a setup file, then its installation report and picture: whatever counts,
// classes and codes a file holds, the models stay inside the setup's stores, every zone is
// numbered in order, and every box and text lies inside the picture.

#include "ControllerFacts.h"
#include "InstallationPicture.h"
#include "InstallationReport.h"
#include "SetupArchive.h"
#include "pxcconfigDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool Inside(const PictureRect& inner, const InstallationPicture& picture) {
    return inner.x >= 0 && inner.y >= 0 && inner.Right() <= picture.width &&
           inner.Bottom() <= picture.height;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CPxcconfigDoc doc;
    CSetupArchive archive(data, size);
    if (!doc.Serialize(archive))
        return 0;
    CControllerFacts facts;
    facts.StartSplitterStatus(1);
    facts.AddSplitter(1, size % 2 == 0);
    const InstallationReport report = BuildInstallationReport(doc, facts, 0);
    Check(report.sections.size() >= 4);
    const InstallationPicture picture = LayOutInstallation(doc);
    Check(picture.splitters.size() <= 17);
    Check(Inside(picture.controller, picture));
    int zone = 0;
    for (const SplitterBox& box : picture.splitters) {
        Check(Inside(box.rect, picture));
        for (const ZoneCell& cell : box.zones) {
            Check(cell.zone == ++zone);
            Check(cell.groups.size() <= 9);
        }
    }
    Check(zone <= 68);
    for (const PictureText& text : picture.texts)
        Check(Inside(text.rect, picture));
    return 0;
}
