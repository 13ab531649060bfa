/*
 * Feeds hand-built configuration responses to ProcessConfigResp and compares its return value, the
 * setup, the output list, the message boxes and the number of view updates. Response makes a valid
 * body whose parts a test may change, and Process passes the bytes on as a received message.
 * Before that the setup is filled with values unlike the preset response, so a decoded field can
 * be told from one left alone. The status byte decides whether the body is decoded at once, only
 * after a question, or not at all.
 */
#include <algorithm>

#include "ConfigExchange.h"
#include "ConfigResponseBody.h"
#include "ResponsesFixture.h"

namespace {

// Used both as the box text and as the line in the output list.
const char* const kSuccess = "Successfully downloaded configuration from the Zone Controller.";
// A status-0 download with any refused byte closes with this, with the exclamation icon.
const char* const kIncomplete = "The configuration downloaded from the Zone Controller is "
                                "incomplete.\nThe output list names the refused fields.";
// The first sentence of the box text alone: the second points to the output list, where this line
// itself stands.
const char* const kIncompleteLine =
    "The configuration downloaded from the Zone Controller is incomplete.";

class ConfigResponseTest : public ResponsesTest {
protected:
    void SetUp() override {
        ResponsesTest::SetUp();
        ResetSetup();
        // Counts how often the setup tells its views of a change; one download that is decoded
        // makes one update, whatever the number of fields.
        doc.AddView([this] { ++updates; });
    }

    void ResetSetup() {
        // A setup that differs from the preset response in every decoded value.
        doc.SetAudioClass(0);
        // 17 splitters of 4 zones make the 68 zones whose music flags are set below.
        doc.SetSplitterCount(17);
        // Group 91 holds 70 five times, group 92 holds 71, and so on up to 78 for group 99. Tests
        // recognise codes that were not overwritten by these numbers.
        for (int g = 0; g < 9; ++g)
            for (int c = 0; c < 5; ++c)
                doc.SetZoneCode(g, c, 70 + g);
        // Only the first and the last zone have music, zones 1 and 68.
        for (int i = 0; i < 68; ++i)
            doc.SetBgMusicZone(i, i == 0 || i == 67);
        doc.SetZonePaging(1);
        doc.SetSilenceTimeout(20);
        doc.SetMaxPagingEnabled(0);
        doc.SetMaxPagingDuration(30);
        doc.SetGroupLabel("Lobby", 0);
        // The flag and the counter are reset after all the setters, so that they show only what
        // the download does.
        doc.SetModifiedFlag(false);
        updates = 0;
    }

    // The temporary Received lives until the call has returned, so the view into it stays valid
    // for the whole call.
    int Process(const Bytes& body) { return ProcessConfigResp(Received(body).View()); }

    // Copies the five codes of a group, with index 0 for group 91 up to 8 for group 99.
    Bytes Zones(int group) const {
        const std::uint8_t* zones = doc.GetGroupZones(group);
        return Bytes(zones, zones + 5);
    }
    // Turns the flags into zone numbers; flag 0 is zone 1.
    std::vector<int> MusicZones() const {
        std::vector<int> zones;
        for (int i = 0; i < 68; ++i)
            if (doc.GetBgMusicZone(i) != 0)
                zones.push_back(i + 1);
        return zones;
    }
    // Checks samples of what ResetSetup stored, so it applies only when the test has changed none
    // of these itself since the last reset.
    void ExpectUntouched() {
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.GetSplitterCount(), 17);
        EXPECT_EQ(Zones(0), Bytes(5, 70));
        EXPECT_EQ(MusicZones(), (std::vector<int>{1, 68}));
        EXPECT_EQ(updates, 0);
    }
    std::vector<std::string> BoxTexts() const { return boxRecorder.Texts(); }
    // The output list's lines but the download's verdict, which closes every download.
    std::vector<std::string> Refusals() const {
        // Works on a copy, so sink.lines still holds the verdict. Only exact matches are taken
        // out; any other unexpected line remains and makes a comparison fail.
        std::vector<std::string> lines = sink.lines;
        std::erase_if(lines, [](const std::string& line) {
            return line == kSuccess || line == kIncompleteLine;
        });
        return lines;
    }

    int updates = 0;
};

TEST_F(ConfigResponseTest, StatusZeroDecodesEverythingAndReportsSuccess) {
    const Bytes body = Response().Body();
    // 7 bytes of head with status, class and splitters at offsets 4 to 6, 9 group records of 6
    // bytes, 2 bytes for the one music zone and 4 options: 7 + 54 + 2 + 4 = 67.
    ASSERT_EQ(body.size(), 67u);
    EXPECT_EQ(Process(body), 1);
    EXPECT_EQ(doc.GetAudioClass(), 1);
    EXPECT_EQ(doc.GetSplitterCount(), 2);
    for (int g = 0; g < 9; ++g)
        EXPECT_EQ(Zones(g), (Bytes{1, 2, 3, 4, 0})) << "group " << g;
    EXPECT_EQ(MusicZones(), std::vector<int>{5});
    EXPECT_EQ(doc.GetZonePaging(), 0);
    EXPECT_EQ(doc.GetSilenceTimeout(), 10);
    EXPECT_EQ(doc.GetMaxPagingEnabled(), 1);
    EXPECT_EQ(doc.GetMaxPagingDuration(), 5);
    EXPECT_EQ(doc.GetGroupLabel(0), "Lobby");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(updates, 1);
    // The verdict is in the output list too, so that a saved output and the log keep it.
    EXPECT_EQ(sink.lines, std::vector<std::string>{kSuccess});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, kSuccess);
    EXPECT_EQ(Boxes()[0].icon, BoxIcon::Information);
    EXPECT_EQ(Boxes()[0].buttons, BoxButtons::Ok);
}

// Unlike the options, these two fields have no range check: 7 and 200 are stored and the result is
// still 1. The empty music list clears the flags of zones 1 and 68 that were set before.
TEST_F(ConfigResponseTest, ClassAndSplittersAreStoredUnchecked) {
    Response response;
    response.audioClass = 7;
    response.splitters = 200;
    response.music = {};
    EXPECT_EQ(Process(response.Body()), 1);
    EXPECT_EQ(doc.GetAudioClass(), 7);
    EXPECT_EQ(doc.GetSplitterCount(), 200);
    EXPECT_TRUE(MusicZones().empty());
}

// A refused option leaves its old value and changes the closing box to the incomplete one, but the
// result stays 1. The cases stand just outside the ranges: 2 for the paging mode, 2 and 31 for a
// timeout of 3 to 30, 0 and 61 for a duration of 1 to 60.
TEST_F(ConfigResponseTest, RejectedOptionsAreReportedAndKeepTheirValues) {
    const struct {
        int index; // into options
        std::uint8_t value;
        std::string line;
    } cases[] = {
        {0, 2, "Get Configuration Result: Error. Received an invalid Zone Paging Mode: 2."},
        {1, 2,
         "Get Configuration Result: Error. Received an invalid Silence Detection Timeout: 2."},
        {1, 31,
         "Get Configuration Result: Error. Received an invalid Silence Detection Timeout: 31."},
        {2, 255, "Get Configuration Result: Error. Received an invalid Page Duration Setup: 255."},
        {3, 0, "Get Configuration Result: Error. Received an invalid Maximum Page Duration: 0."},
        {3, 61, "Get Configuration Result: Error. Received an invalid Maximum Page Duration: 61."},
    };
    for (const auto& c : cases) {
        // The other three options of each case are decoded into the setup, so it is filled again
        // before the next one.
        ResetSetup();
        sink.lines.clear();
        boxRecorder.Clear();
        Response response;
        response.options[c.index] = c.value;
        EXPECT_EQ(Process(response.Body()), 1) << c.line;
        EXPECT_EQ(Refusals(), std::vector<std::string>{c.line});
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kIncomplete});
        EXPECT_EQ(Boxes()[0].icon, BoxIcon::Exclamation);
        EXPECT_EQ(Boxes()[0].buttons, BoxButtons::Ok);
        // The values from ResetSetup, in the order of the response's options, so that one index
        // serves both arrays.
        const int kept[] = {1, 20, 0, 30};
        const int stored[] = {doc.GetZonePaging(), doc.GetSilenceTimeout(),
                              doc.GetMaxPagingEnabled(), doc.GetMaxPagingDuration()};
        EXPECT_EQ(stored[c.index], kept[c.index]) << c.line;
    }
}

// The second response overwrites the first, so the lower timeout and upper duration show only in
// the result and in the absence of refusals; the output lines of both downloads are still in the
// list.
TEST_F(ConfigResponseTest, OptionRangeEndsAreAccepted) {
    Response response;
    response.options = {1, 3, 0, 60};
    EXPECT_EQ(Process(response.Body()), 1);
    response.options = {0, 30, 1, 1};
    EXPECT_EQ(Process(response.Body()), 1);
    EXPECT_TRUE(Refusals().empty());
    EXPECT_EQ(doc.GetZonePaging(), 0);
    EXPECT_EQ(doc.GetSilenceTimeout(), 30);
    EXPECT_EQ(doc.GetMaxPagingDuration(), 1);
}

// Zones 69 and 0 are refused one by one in the order received, while 68 and 1 after them are still
// stored. Here a refusal makes the result 0, unlike a refused option, yet the views are updated.
TEST_F(ConfigResponseTest, InvalidMusicZoneIsReportedAndSpoilsTheResult) {
    Response response;
    response.music = {69, 0, 68, 1};
    EXPECT_EQ(Process(response.Body()), 0);
    EXPECT_EQ(Refusals(),
              (std::vector<std::string>{
                  "Get Configuration Result: Error. Received an invalid Background Music zone "
                  "data: 69.",
                  "Get Configuration Result: Error. Received an invalid Background Music zone "
                  "data: 0.",
              }));
    EXPECT_EQ(MusicZones(), (std::vector<int>{1, 68}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kIncomplete});
    EXPECT_EQ(updates, 1);
}

// Accepted codes are 0 to 68 and 71 to 87, although this response has only 2 splitters: the set
// does not depend on the installation's size. With an accepted byte, group 91 is full after value,
// 1, 2, 3, 4 and the 5 stands where an ID is expected. A refused byte is passed over without a
// line, so the 5 becomes the fifth code. Either way the next record starts at 92.
TEST_F(ConfigResponseTest, EveryByteIsJudgedAgainstTheFixedCodeSet) {
    for (int value = 0; value < 256; ++value) {
        sink.lines.clear();
        Response response;
        // A first record with an extra byte, so the last record lacks its fifth code.
        response.groups = {91, static_cast<std::uint8_t>(value), 1, 2, 3, 4, 5};
        for (int g = 92; g <= 98; ++g)
            response.groups.insert(response.groups.end(),
                                   {static_cast<std::uint8_t>(g), 0, 0, 0, 0, 0});
        // 7 + 7 * 6 + 5 = 54 bytes, the size of the normal group part. The reading ends there, so
        // group 99 gets four codes and its fifth keeps the 78 from ResetSetup.
        response.groups.insert(response.groups.end(), {99, 9, 9, 9, 9});
        const bool accepted = value <= 68 || (value >= 71 && value <= 87);
        Process(response.Body());
        if (accepted) {
            EXPECT_EQ(Zones(0), (Bytes{static_cast<std::uint8_t>(value), 1, 2, 3, 4}));
            EXPECT_EQ(Refusals(),
                      std::vector<std::string>{
                          "Get Configuration Result: Error. Expected Logical Zone Group ID, "
                          "received: 5"})
                << value;
        } else {
            EXPECT_EQ(Zones(0), (Bytes{1, 2, 3, 4, 5})) << value;
            EXPECT_TRUE(Refusals().empty()) << value;
        }
        // Components the reader does not reach keep their codes.
        EXPECT_EQ(Zones(8), (Bytes{9, 9, 9, 9, 78}));
    }
}

TEST_F(ConfigResponseTest, CodeSeventyShiftsTheRecordsThatFollow) {
    Response response;
    // Group 91 takes 1, passes over 70, takes 2, 3 and 4, passes over 92 since it is no code
    // either, and takes 6 as its fifth. Then 7, 8 and 9 each stand where an ID is expected and
    // give a line. 93 puts the reader back in step: it passes over its 70 and still finds five
    // codes.
    response.groups = {91, 1, 70, 2, 3, 4, 92, 6, 7, 8, 9, 93, 70, 10, 11, 12, 13, 14};
    for (int g = 94; g <= 99; ++g)
        response.groups.insert(response.groups.end(),
                               {static_cast<std::uint8_t>(g), 1, 2, 3, 4, 0});
    // The group part has to keep its 54 bytes, otherwise the music and option bytes after it would
    // be read from the wrong place.
    ASSERT_EQ(response.groups.size(), 54u);
    // A byte refused as a group ID makes the result 0, as an invalid music zone does.
    EXPECT_EQ(Process(response.Body()), 0);
    EXPECT_EQ(Zones(0), (Bytes{1, 2, 3, 4, 6}));
    EXPECT_EQ(Zones(1), Bytes(5, 71)); // 92 was passed over as a code
    EXPECT_EQ(Zones(2), (Bytes{10, 11, 12, 13, 14}));
    EXPECT_EQ(Zones(3), (Bytes{1, 2, 3, 4, 0}));
    const std::string expected = "Get Configuration Result: Error. Expected Logical Zone Group "
                                 "ID, received: ";
    EXPECT_EQ(Refusals(),
              (std::vector<std::string>{expected + "7", expected + "8", expected + "9"}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kIncomplete});
}

TEST_F(ConfigResponseTest, AnIdThatComesTwiceFillsItsGroupAgain) {
    Response response;
    // Records are 6 bytes long, so index 6 is the ID of the second one. The repeated ID is no
    // error: the result is 1, and group 92, which no record names, keeps its old codes.
    response.groups[6] = 91; // group 92's record names 91 instead
    EXPECT_EQ(Process(response.Body()), 1);
    EXPECT_EQ(Zones(0), (Bytes{1, 2, 3, 4, 0}));
    EXPECT_EQ(Zones(1), Bytes(5, 71));
}

// These statuses give one line in the output list, no box and no decoding, even though the body
// behind them is complete. Numbers without a name share one text.
TEST_F(ConfigResponseTest, StatusesWithoutSentenceAreNamedOnly) {
    const struct {
        std::uint8_t status;
        const char* name;
    } cases[] = {
        {1, "ZC_NOT_SUPPORTED"},      {3, "ZC_BAD_DATA"},           {6, "ZC_SHORT_CIRCUIT"},
        {7, "ZC_GND_FAULT"},          {8, "ZC_OPEN_CIRCUIT"},       {10, "ZC_FLASH_WRITE_FAILED"},
        {11, "ZC_FLASH_READ_FAILED"}, {13, "ZC_NET_CFG_PROB"},      {17, "Unknown status code."},
        {20, "Unknown status code."}, {255, "Unknown status code."}};
    for (const auto& c : cases) {
        sink.lines.clear();
        Response response;
        response.status = c.status;
        EXPECT_EQ(Process(response.Body()), 0);
        EXPECT_EQ(Refusals(), std::vector<std::string>{
                                  std::string("Get Configuration Result: Received Status code: ") +
                                  c.name + "."});
    }
    EXPECT_TRUE(Boxes().empty());
    // The setup is not filled again between the cases, so this covers all of them together.
    ExpectUntouched();
}

// This box asks nothing and needs all three: status 2, class 255 and 0 splitters. With the
// preset's 2 splitters the same status and class lead to the question in the next test.
TEST_F(ConfigResponseTest, NeverProgrammedControllerGivesTheStopBoxOnly) {
    Response response;
    response.status = 2;
    response.audioClass = 255;
    response.splitters = 0;
    // The second body ends after the splitter count: this answer is recognised from the 7 bytes of
    // the head, before the rest is required.
    for (const Bytes& body : {response.Body(), Bytes{0, 253, 6, 2, 2, 255, 0}}) {
        boxRecorder.Clear();
        EXPECT_EQ(Process(body), 0);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text,
                  "Zone Controller was never previously programmed. No splitters were detected.");
        EXPECT_EQ(Boxes()[0].icon, BoxIcon::Stop);
        EXPECT_EQ(Boxes()[0].buttons, BoxButtons::Ok);
    }
    EXPECT_TRUE(Refusals().empty());
    ExpectUntouched();
}

// Each of these statuses asks first. No leaves the setup alone and gives 0; Yes decodes the whole
// body as status 0 would, but without a closing box.
TEST_F(ConfigResponseTest, PromptsDecodeOnYesOnly) {
    const struct {
        std::uint8_t status;
        std::uint8_t audioClass;
        const char* prompt;
    } cases[] = {
        {2, 255, "Error. No splitters were detected. Display retrieved configuration anyway?"},
        {2, 1, "Error. No splitters were detected. Display retrieved configuration anyway?"},
        {4, 1,
         "Error. Detected an audio class of wiring mismatch with the Zone Controller "
         "configuration.\nDisplay Zone Controller system configuration anyway?"},
        {5, 1,
         "Error. Detected a number of splitters mismatch with the Zone Controller "
         "configuration.\nDisplay Zone Controller configuration anyway?"},
        {9, 1,
         "Error. Detected an audio class of wiring and number of splitters mismatch with the "
         "Zone Controller configuration.\nDisplay Zone Controller system configuration anyway?"},
        {12, 1,
         "Zone Controller was never previously programmed.\nDisplay Zone Controller system "
         "configuration anyway?"},
        {14, 1,
         "Error. Detected an invalid Silence Detection timeout value. Display retrieved "
         "configuration anyway?"},
        {15, 1,
         "Error. Detected an invalid Zone Paging Mode. Display retrieved configuration anyway?"},
        {16, 1,
         "Error. Detected an invalid Maximum Paging Duration value. Display retrieved "
         "configuration anyway?"},
    };
    for (const auto& c : cases) {
        for (BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
            ResetSetup();
            boxRecorder.Clear();
            // The answer must be queued before the call, as the box is answered while Process
            // runs.
            boxRecorder.Queue(answer);
            Response response;
            response.status = c.status;
            response.audioClass = c.audioClass;
            // An invalid paging mode makes decoding visible in the output list: its line must
            // appear after Yes and must be missing after No.
            response.options[0] = 2;
            const int result = Process(response.Body());
            ASSERT_EQ(Boxes().size(), 1u) << c.prompt;
            EXPECT_EQ(Boxes()[0].text, c.prompt);
            EXPECT_EQ(Boxes()[0].caption, kAppTitle);
            EXPECT_EQ(Boxes()[0].icon, BoxIcon::Stop);
            EXPECT_EQ(Boxes()[0].buttons, BoxButtons::YesNo);
            if (answer == BoxAnswer::No) {
                EXPECT_EQ(result, 0);
                EXPECT_TRUE(Refusals().empty());
                ExpectUntouched();
            } else {
                // Decoded, its error lines shown, and no success box after the prompt.
                EXPECT_EQ(result, 1);
                EXPECT_EQ(doc.GetSplitterCount(), 2);
                EXPECT_EQ(doc.GetAudioClass(), c.audioClass);
                EXPECT_EQ(Refusals(), std::vector<std::string>{
                                          "Get Configuration Result: Error. Received an invalid "
                                          "Zone Paging Mode: 2."});
                EXPECT_EQ(updates, 1);
            }
            // Cleared at the end of each pass, so that the No of the next case starts with an
            // empty list.
            sink.lines.clear();
        }
    }
}

TEST_F(ConfigResponseTest, ShortResponsesAreNotDecoded) {
    // Three music zones make the body 69 bytes, two more than the preset. Without its last byte it
    // has 68, more than a complete preset body, so the length needed must follow from the music
    // list and not from a fixed number.
    Response threeZones;
    threeZones.music = {1, 2, 3};
    Bytes cut = threeZones.Body();
    cut.pop_back();
    Response prompted = threeZones;
    prompted.status = 12;
    Bytes cutPrompt = prompted.Body();
    // Status 12 would bring up a question, but the missing bytes are found first and no box
    // appears.
    cutPrompt.resize(66);
    Bytes noTrailer = Response().Body();
    noTrailer.resize(65);
    Bytes headOnly = Response().Body();
    headOnly.resize(30);
    // The last three bodies stop around the end of the head. Five or six bytes lack the class or
    // the splitters; seven are enough only for the never-programmed answer, not for status 4.
    const struct {
        Bytes body;
        int length;
    } cases[] = {
        {cut, 68},
        {noTrailer, 65},
        {cutPrompt, 66},
        {headOnly, 30},
        {Bytes{0, 253, 6, 2, 0}, 5},
        {Bytes{0, 253, 6, 2, 2, 255}, 6},
        {Bytes{0, 253, 6, 2, 4, 1, 2}, 7},
    };
    for (const auto& c : cases) {
        sink.lines.clear();
        // A short body is refused as a whole: the only trace is one line with the length received,
        // and no field that did arrive is stored.
        EXPECT_EQ(Process(c.body), 0);
        EXPECT_EQ(Refusals(),
                  std::vector<std::string>{"ProcessConfigResp: Received message is too short (" +
                                           std::to_string(c.length) + " bytes)."});
    }
    EXPECT_TRUE(Boxes().empty());
    ExpectUntouched();
}

// Only too few bytes are an error; the options are found by counting from the front, so the extra
// bytes do not shift them.
TEST_F(ConfigResponseTest, BytesAfterTheLastOptionAreIgnored) {
    Bytes body = Response().Body();
    body.insert(body.end(), {0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Process(body), 1);
    EXPECT_TRUE(Refusals().empty());
    EXPECT_EQ(doc.GetMaxPagingDuration(), 5);
}

TEST_F(ConfigResponseTest, NothingIsDecodedWithoutViewOrSetup) {
    SetActiveView(nullptr);
    EXPECT_EQ(Process(Response().Body()), 0);
    // The view is put back first, so that the second call can fail only for want of a setup.
    SetActiveView(&sink);
    SetCurrentSetup(nullptr);
    EXPECT_EQ(Process(Response().Body()), 0);
    EXPECT_TRUE(Boxes().empty());
    // Looks at the fixture's own setup, which still exists; it was only no longer the current one.
    ExpectUntouched();
}

} // namespace
