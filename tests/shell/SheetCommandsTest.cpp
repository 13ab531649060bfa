/*
 * Triggers the commands that open property sheets and checks the sheet shown and the trace lines
 * logged. A sheet is modal and holds up trigger() until it closes, so a timer firing inside its
 * event loop records its state and cancels it. The log's size is taken before the command, which
 * keeps earlier traces out of the search.
 */
#include "MainFrm.h"
#include "PropertySheet.h"
#include "ShellTestSupport.h"
#include "resource.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

class SheetCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteSetup("setup.pxc", "Default");
        ASSERT_TRUE(Start());
    }
};

// The position of the trace pair with this text in the log, or npos.
std::size_t TracePair(const std::string& log, const std::string& text, std::size_t from = 0) {
    const std::string pair = "MainFrm.cpp, line ";
    for (std::size_t at = log.find(text + "\n", from); at != std::string::npos;
         at = log.find(text + "\n", at + 1)) {
        // The inner rfind finds the newline ending the line before the text, the outer one the
        // newline before that. In "A\nB\nOnX\n" the text is at 4, the newlines at 3 and 1, and
        // previous becomes "B\n". With no earlier newline, npos + 1 wraps to 0 and previous starts
        // at the log's beginning.
        const std::size_t lineStart = log.rfind('\n', log.rfind('\n', at) - 1);
        const std::string previous = log.substr(lineStart + 1, at - lineStart - 1);
        if (previous.find(pair) != std::string::npos &&
            previous.find(": (next)") != std::string::npos)
            return at;
    }
    return std::string::npos;
}

} // namespace

TEST_F(SheetCommandsTest, EachCommandOpensItsSheetAfterItsTracePairs) {
    struct Case {
        int command;
        bool wizard;
        std::vector<std::string> traces; // in the order written
    };
    const Case cases[] = {
        {ID_FILE_NEW, true, {"OnFileNew"}},
        {ID_ZONESETUPS_BACKGROUNDMUSIC, false, {"OnZonesetupsBackgroundmusic", "OnProperties"}},
        {ID_ZONESETUP_OPTIONS, false, {"OnZonesetupOptions", "OnProperties"}},
    };
    for (const Case& c : cases) {
        const std::size_t logStart = ReadLog().size();
        CPropertySheet* seen = nullptr;
        bool wizard = false;
        int pages = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget())) {
                seen = sheet;
                wizard = sheet->IsWizardMode();
                pages = sheet->GetPageCount();
                sheet->ClickCancel();
            }
        });
        poll.start(10);
        Frame()->Command(c.command)->trigger();
        poll.stop();
        ASSERT_NE(seen, nullptr) << c.command;
        EXPECT_EQ(wizard, c.wizard);
        EXPECT_EQ(pages, c.wizard ? 3 : 1);
        const std::string log = ReadLog();
        std::size_t at = logStart;
        for (const std::string& trace : c.traces) {
            // Searching on from the last match makes the order count: OnProperties must come after
            // its command's own trace.
            at = TracePair(log, trace, at);
            ASSERT_NE(at, std::string::npos) << trace;
        }
    }
}

TEST_F(SheetCommandsTest, OtherPagesOfPropertiesShowNothing) {
    const std::size_t logStart = ReadLog().size();
    Frame()->OnProperties(1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(TracePair(ReadLog(), "OnProperties", logStart), std::string::npos);
}
