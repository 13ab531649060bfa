/*
 * Feeds hand-made message bodies to the dispatcher and compares the two things that come out of
 * it, lines in the sink and recorded message boxes. Each body starts with 0 and 253; the message
 * type comes third, then a function code, then a status or data. The tests share the fixture's
 * sink, box record and document, so a loop that compares exact contents clears them before each
 * case. The later tests cover the two ways of keeping boxes off the screen: ProcessDuringRun,
 * which turns late answers into lines, and CBoxesInstead, which hands a box to a callback.
 */
#include <map>
#include <thread>

#include "Dispatcher.h"
#include "ResponsesFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class DispatcherTest : public ResponsesTest {
protected:
    // Zero is expected for every body, also for unknown types and bodies that are too short: those
    // show up only as lines in the sink. The Received temporary lives until the whole expression
    // ends, so it outlasts the call that reads its view.
    void Dispatch(const Bytes& body) { EXPECT_EQ(ProcessIncomming(Received(body).View()), 0); }
};

TEST_F(DispatcherTest, MessageTypesWithoutHandlerAreReported) {
    // 4 and 8 are the neighbours of the handled types 5 to 7, and 0 and 255 the ends of a byte.
    // The two bytes after the type keep the body from being reported as too short instead.
    for (int type : {0, 1, 4, 8, 255}) {
        // Lines pile up over calls, so without this the second round would compare two lines with
        // one.
        sink.lines.clear();
        Dispatch({0, 253, static_cast<std::uint8_t>(type), 1, 0});
        EXPECT_EQ(sink.lines, std::vector<std::string>{"ProcessIncomming: Invalid message type."})
            << "type " << type;
    }
    // The loop does not clear the box record, so this one check speaks for all five types.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DispatcherTest, QueryFunctionCodesWithoutHandlerAreReported) {
    // Codes 1 to 4 have handlers, so 5 is the first one past them.
    for (int code : {5, 6, 15, 16, 255}) {
        sink.lines.clear();
        Dispatch({0, 253, 6, static_cast<std::uint8_t>(code), 0, 0, 0});
        EXPECT_EQ(sink.lines, std::vector<std::string>{"ProcessQueryResp: Invalid function code."})
            << "code " << code;
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DispatcherTest, QueryCodeNoneDoesNothing) {
    // Code 0 is accepted in silence: unlike code 5 it gives no line, and the data bytes behind it
    // are ignored.
    Dispatch({0, 253, 6, 0, 0, 1, 2, 3});
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DispatcherTest, QueryResponsesReachTheirHandlers) {
    // Four responses leave three lines and one box. The version 02.05 comes from the last two
    // bytes, 2 and 5. Status 2 means no splitters both for code 3, which writes a line, and for
    // code 4, which shows the box. For code 2, status 3 is named ZC_BAD_DATA.
    Dispatch({0, 253, 6, 1, 0, 0, 2, 5});
    Dispatch({0, 253, 6, 3, 2});
    Dispatch({0, 253, 6, 2, 3});
    Dispatch({0, 253, 6, 4, 2});
    EXPECT_EQ(sink.lines, (std::vector<std::string>{
                              "Zone Controller Firmware version: 02.05",
                              "Splitter Status Result(s): No splitters were detected.",
                              "Get Configuration Result: Received Status code: ZC_BAD_DATA.",
                          }));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "No splitters were detected.");
}

TEST_F(DispatcherTest, EveryCommandStatusGivesItsVerdictOrNothing) {
    // Only the statuses that show a box are listed. One that is absent, such as 1, 6 or 17, must
    // show none, so a new verdict has to be added here as well.
    const std::map<int, std::pair<BoxIcon, std::string>> verdicts = {
        {0, {BoxIcon::Information, "Zone Controller was successfully programmed."}},
        {2, {BoxIcon::Stop, "No splitters were detected. Unable to program the Zone Controller."}},
        {3,
         {BoxIcon::Stop, "Zone Controller received bad zone configuration data. Unable to "
                         "program the Zone Controller."}},
        {4,
         {BoxIcon::Stop, "Detected an Audio Class of wiring mismatch. Unable to program the "
                         "Zone Controller."}},
        {5,
         {BoxIcon::Stop,
          "Detected Number of Splitters mismatch. Unable to program the Zone Controller."}},
        {9,
         {BoxIcon::Stop, "Detected an Audio Class of wiring and Number of Splitters mismatch. "
                         "Unable to program the Zone Controller."}},
        {10,
         {BoxIcon::Stop, "Zone Controller failed to store configuration data. Unable to "
                         "program the Zone Controller."}},
        {11,
         {BoxIcon::Stop, "Zone Controller failed to read back the stored configuration "
                         "data.\nUnable to successfully configure Background Music zone."}},
        {14,
         {BoxIcon::Stop, "Detected an invalid Silence Detection timeout value. Unable to "
                         "program the Zone Controller."}},
        {15,
         {BoxIcon::Stop,
          "Detected an invalid Zone Paging Mode. Unable to program the Zone Controller."}},
        {16,
         {BoxIcon::Stop, "Detected an invalid Maximum Paging Duration value. Unable to "
                         "program the Zone Controller."}},
    };
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would never end.
    for (int status = 0; status < 256; ++status) {
        // Starting from an empty record makes a count of one mean the box of this very status.
        boxRecorder.Clear();
        // The function code of a command response is not looked at.
        Dispatch({0, 253, 5, 9, static_cast<std::uint8_t>(status)});
        const auto verdict = verdicts.find(status);
        // Leaving the round here also keeps the end iterator from being dereferenced below.
        if (verdict == verdicts.end()) {
            EXPECT_TRUE(Boxes().empty()) << "status " << status;
            continue;
        }
        // This has to be an ASSERT: with an empty record the test must stop before element 0 is
        // read.
        ASSERT_EQ(Boxes().size(), 1u) << "status " << status;
        EXPECT_EQ(Boxes()[0].icon, verdict->second.first) << "status " << status;
        EXPECT_EQ(Boxes()[0].text, verdict->second.second);
        EXPECT_EQ(Boxes()[0].caption, kAppTitle);
        EXPECT_EQ(Boxes()[0].buttons, BoxButtons::Ok);
    }
    // The sink is not cleared in the loop, so an empty one shows that none of the 256 responses
    // wrote a line.
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(DispatcherTest, CommandResponseLeavesTheSetupAlone) {
    // Status 0 reports success, and even that must not mark the document as modified.
    Dispatch({0, 253, 5, 5, 0});
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DispatcherTest, DiagnosticTextEndsAtZeroByteOrWithTheBody) {
    // The text starts at the sixth byte. The two bytes before it vary (8 and 1, 0 and 99, 0 and 0)
    // without changing the result. The last case shows that bytes above 127 and a percent sign
    // come through unaltered, so the text must not be used as a format string.
    const struct {
        Bytes body;
        std::string text;
    } cases[] = {
        {{0, 253, 7, 8, 1, 'a', 'b', 'c', 0}, "abc"},
        {{0, 253, 7, 8, 1, 'a', 'b', 'c'}, "abc"},
        {{0, 253, 7, 8, 1, 'a', 0, 'c', 0}, "a"},
        {{0, 253, 7, 0, 99, 0}, ""},
        {{0, 253, 7, 0, 0}, ""},
        {{0, 253, 7, 0, 0, 0xE9, 0x80, '%', 'd'}, "\xE9\x80%d"},
    };
    for (const auto& c : cases) {
        sink.lines.clear();
        Dispatch(c.body);
        // The expected vector has one element even when the text is empty: an empty diagnostic
        // still writes a line.
        EXPECT_EQ(sink.lines, std::vector<std::string>{c.text});
    }
}

TEST_F(DispatcherTest, NoActiveViewDropsLinesButShowsBoxes) {
    // Of the three messages below, the first two would each write a line and now leave nothing,
    // while the successful command still shows its box.
    SetActiveView(nullptr);
    Dispatch({0, 253, 4, 0, 0});
    Dispatch({0, 253, 7, 0, 0, 'x', 0});
    Dispatch({0, 253, 5, 5, 0});
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(DispatcherTest, ShortBodiesAreReportedNotDecoded) {
    // The name in each line tells which step found the body too short. A command response needs
    // its status in the fifth byte, so three and four bytes both fail there. A diagnostic of four
    // bytes fails too, whereas five bytes are a valid empty text. The size reported counts the
    // whole body, with 0 and 253.
    const struct {
        Bytes body;
        std::string line;
    } cases[] = {
        {{0, 253}, "ProcessIncomming: Received message is too short (2 bytes)."},
        {{0, 253, 6}, "ProcessQueryResp: Received message is too short (3 bytes)."},
        {{0, 253, 5}, "ProcessCommandResp: Received message is too short (3 bytes)."},
        {{0, 253, 5, 5}, "ProcessCommandResp: Received message is too short (4 bytes)."},
        {{0, 253, 7, 8}, "ProcessDiagnosticMsg: Received message is too short (4 bytes)."},
        {{0, 253, 6, 1}, "ReportFirmwareVersions: Received message is too short (4 bytes)."},
        {{0, 253, 6, 2}, "ProcessConfigResp: Received message is too short (4 bytes)."},
        {{0, 253, 6, 3}, "ReportSplitterStatus: Received message is too short (4 bytes)."},
        {{0, 253, 6, 4}, "ReportSerialNumbers: Received message is too short (4 bytes)."},
    };
    for (const auto& c : cases) {
        sink.lines.clear();
        Dispatch(c.body);
        EXPECT_EQ(sink.lines, std::vector<std::string>{c.line});
    }
    EXPECT_TRUE(Boxes().empty());
}

// While a run waits, what it does not take shows no box and leaves the setup alone; an answer
// to an earlier request says so, with what its box or line would have said.
TEST_F(DispatcherTest, DuringARunNoBoxIsShownAndLateAnswersAreSaidAsSuch) {
    const struct {
        Bytes body;
        // Behind the prefix stands what the message would have said outside a run, such as the box
        // text for command statuses 0 and 10. Status 6 has no box, so its code is named instead.
        // Diagnostics and unknown types answer no request and get no prefix.
        std::vector<std::string> lines;
    } cases[] = {
        {{0, 253, 5, 5, 0},
         {"a late answer to Send Configuration: Zone Controller was successfully programmed."}},
        {{0, 253, 5, 5, 10},
         {"a late answer to Send Configuration: Zone Controller failed to store configuration "
          "data. Unable to program the Zone Controller."}},
        {{0, 253, 5, 5, 6},
         {"a late answer to Send Configuration: Received Status code: ZC_SHORT_CIRCUIT."}},
        // Neither decoded nor asked about: the run is sending the setup.
        {{0, 253, 6, 2, 0, 1, 2},
         {"a late answer to Get Configuration: Received Status code: ZC_OK."}},
        {{0, 253, 6, 2, 4, 1, 2},
         {"a late answer to Get Configuration: Received Status code: ZC_CLASS_MISMATCH."}},
        {{0, 253, 6, 2},
         {"a late answer to Get Configuration: ProcessDuringRun: Received message is too short "
          "(4 bytes)."}},
        {{0, 253, 6, 1, 0, 0, 2, 5},
         {"a late answer to Firmware Versions: Zone Controller Firmware version: 02.05"}},
        {{0, 253, 6, 4, 2},
         {"a late answer to Splitter Serial Numbers: No splitters were detected."}},
        {{0, 253, 7, 8, 1, 'a', 0}, {"a"}},
        {{0, 253, 4, 0, 0}, {"ProcessIncomming: Invalid message type."}},
    };
    for (const auto& c : cases) {
        sink.lines.clear();
        EXPECT_EQ(ProcessDuringRun(Received(c.body).View()), 0);
        EXPECT_EQ(sink.lines, c.lines);
    }
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(doc.IsModified());
    // The run's own answer goes to it and nowhere else.
    int taken = 0;
    // Returning true claims the message. The counter shows that the consumer was asked exactly
    // once, and the empty sink that no late answer was written as well.
    SetMessageConsumer([&taken](LinkMessageView) { return ++taken > 0; });
    sink.lines.clear();
    ProcessDuringRun(Received({0, 253, 5, 5, 0}).View());
    // The consumer refers to the local counter, so it is taken out before that variable goes out
    // of scope.
    SetMessageConsumer({});
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(sink.lines.empty());
}

// The boxes of the thread that holds a CBoxesInstead are said, and answered as Escape would;
// another thread's boxes are shown as before.
TEST_F(DispatcherTest, BoxesInsteadAnswerAsEscapeOnTheirOwnThreadOnly) {
    // Declared outside the block so that it outlives the object whose callback writes to it.
    std::vector<std::string> said;
    {
        // Saying a box may raise one (the log failing); that one is not said in turn.
        const CBoxesInstead instead([&said](const BoxRequest& box) {
            said.push_back(box.text);
            // This nested box must disappear: the checks at the end find it neither in said, where
            // it would call back again and again, nor among the recorded boxes.
            ShowMessageBox("raised while saying " + box.text);
        });
        // Escape gives the most cautious answer a box has: Ok if that is the only button, No for
        // YesNo, Cancel where there is one.
        EXPECT_EQ(ShowMessageBox("a", BoxIcon::Stop), BoxAnswer::Ok);
        EXPECT_EQ(AskDefaultNo("b", BoxIcon::Stop, BoxButtons::YesNo), BoxAnswer::No);
        EXPECT_EQ(ShowMessageBox("c", BoxIcon::Question, BoxButtons::YesNoCancel),
                  BoxAnswer::Cancel);
        std::thread other([] { ShowMessageBox("other thread"); });
        // Joining inside the block makes sure the other thread raises its box while the
        // replacement is still in force.
        other.join();
    }
    // The block has ended and with it the replacement, so this box is recorded as usual.
    ShowMessageBox("after");
    EXPECT_EQ(said, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, "other thread");
    EXPECT_EQ(Boxes()[1].text, "after");
}

} // namespace
