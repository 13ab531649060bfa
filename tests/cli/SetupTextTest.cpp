#include "SetupText.h"
#include "pxcconfigDoc.h"

#include <gtest/gtest.h>

namespace {

// The lines of text that start with "Background music".
std::string MusicLines(const std::string& text) {
    std::string lines;
    for (std::size_t at = text.find("Background music"); at != std::string::npos;
         at = text.find("Background music", at + 1))
        lines += text.substr(at, text.find('\n', at) + 1 - at);
    return lines;
}

// Music goes to the installation's zones only: flags a file holds for the zones it does not
// have are shown apart, never as zones that get music.
TEST(SetupText, ShowsMusicOnTheInstallationsZonesAndMarksTheRest) {
    const struct {
        int splitters;
        int audioClass;
        std::vector<int> music;
        std::string shown;
    } cases[] = {
        {5, 0, {}, "Background music: none\n"},
        {5, 0, {1, 10}, "Background music: zones 1, 10\n"},
        {5,
         0,
         {2, 11, 68},
         "Background music: zone 2\n"
         "Background music outside the installation's 10 zones: zones 11, 68 (not sent to the "
         "controller)\n"},
        {1,
         1,
         {5},
         "Background music: none\n"
         "Background music outside the installation's 4 zones: zone 5 (not sent to "
         "the controller)\n"},
        {17, 1, {1, 68}, "Background music: zones 1, 68\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        CPxcconfigDoc doc;
        doc.SetSplitterCount(c.splitters);
        doc.SetAudioClass(c.audioClass);
        for (int zone = 0; zone < kZoneCount; ++zone)
            doc.SetBgMusicZone(zone, 0);
        for (const int zone : c.music)
            doc.SetBgMusicZone(zone - 1, 1);
        EXPECT_EQ(MusicLines(SetupText(doc)), c.shown);
    }
}

} // namespace
