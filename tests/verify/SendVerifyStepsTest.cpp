/*
 * Checks what DecideStep makes of a controller's answer at the three steps of a send: reading
 * before, sending, and reading back. Each answer is built as a body, given a length byte by Block,
 * and judged by ExpectDecision on the action, the words and whether a configuration is kept. The
 * first test runs a table of status codes through all three steps. The second does the same with
 * answers that are cut short, blank or hold a value no setup may have.
 */
#include <gtest/gtest.h>

#include "ConfigResponseBody.h"
#include "ProtocolCodes.h"
#include "SendVerifySteps.h"

#include <string>

namespace {

using Action = StepAction;

struct Expect {
    Action action;
    const char* words; // a part of the words that says why; "" for none at all
};

// Every status the controller may answer with, and a code it has no name for.
struct Row {
    // Cast to one byte when the answer is built, so it has to fit in 0 to 255.
    int status;
    Expect readBefore;
    Expect send;
    // The same status can mean different things by step: ZC_NOT_PROGRAMMED lets the first read go
    // on, as there is nothing to back up, but stops the read back, where the configuration just
    // sent should be found.
    Expect readBack;
};

// For statuses that report a problem but still come with a configuration worth keeping. They do
// not stop the first read, yet each of them stops the other two steps.
constexpr Expect kBackedUp = {Action::BackUp, "Its configuration is backed up as it is."};
constexpr Expect kRefused = {Action::Stop, "The Zone Controller refused the configuration"};

// The decisions both the window and pxcctl act on.
const Row kRows[] = {
    {ZC_OK,
     {Action::BackUp, ""},
     {Action::GoOn, "Zone Controller was successfully programmed."},
     {Action::GoOn, ""}},
    {ZC_NOT_SUPPORTED,
     {Action::Stop, "does not support this request"},
     {Action::Stop, "(status ZC_NOT_SUPPORTED)"},
     {Action::Stop, "does not support this request"}},
    {ZC_NO_DEVICES,
     kBackedUp,
     {Action::Stop, "No splitters were detected."},
     {Action::Stop, "detected no splitters"}},
    {ZC_BAD_DATA,
     {Action::Stop, "received bad data"},
     {Action::Stop, "received bad zone configuration data"},
     {Action::Stop, "received bad data"}},
    {ZC_CLASS_MISMATCH,
     kBackedUp,
     {Action::Stop, "Detected an Audio Class of wiring mismatch."},
     {Action::Stop, "audio class of wiring mismatch"}},
    {ZC_NUM_DEVICES_MISMATCH,
     kBackedUp,
     {Action::Stop, "Detected Number of Splitters mismatch."},
     {Action::Stop, "number of splitters mismatch"}},
    {ZC_SHORT_CIRCUIT,
     {Action::Stop, "ZC_SHORT_CIRCUIT (6)"},
     {Action::Stop, "(status ZC_SHORT_CIRCUIT)"},
     {Action::Stop, "ZC_SHORT_CIRCUIT (6)"}},
    {ZC_GND_FAULT,
     {Action::Stop, "ZC_GND_FAULT (7)"},
     {Action::Stop, "(status ZC_GND_FAULT)"},
     {Action::Stop, "ZC_GND_FAULT (7)"}},
    {ZC_OPEN_CIRCUIT,
     {Action::Stop, "ZC_OPEN_CIRCUIT (8)"},
     {Action::Stop, "(status ZC_OPEN_CIRCUIT)"},
     {Action::Stop, "ZC_OPEN_CIRCUIT (8)"}},
    {ZC_SYS_CFG_PROB,
     kBackedUp,
     {Action::Stop, "Audio Class of wiring and Number of Splitters mismatch."},
     {Action::Stop, "audio class of wiring and number of splitters mismatch"}},
    {ZC_FLASH_WRITE_FAILED,
     {Action::Stop, "ZC_FLASH_WRITE_FAILED (10)"},
     {Action::Stop, "failed to store configuration data"},
     {Action::Stop, "ZC_FLASH_WRITE_FAILED (10)"}},
    {ZC_FLASH_READ_FAILED,
     {Action::Stop, "failed to read its stored configuration"},
     {Action::Stop, "failed to read back the stored configuration data"},
     {Action::Stop, "failed to read its stored configuration"}},
    {ZC_NOT_PROGRAMMED,
     {Action::GoOn, "No backup: the Zone Controller was never programmed."},
     {Action::Stop, "(status ZC_NOT_PROGRAMMED)"},
     {Action::Stop, "was never programmed"}},
    {ZC_NET_CFG_PROB,
     {Action::Stop, "ZC_NET_CFG_PROB (13)"},
     {Action::Stop, "(status ZC_NET_CFG_PROB)"},
     {Action::Stop, "ZC_NET_CFG_PROB (13)"}},
    {ZC_SILENCE_TMOUT_PRB,
     kBackedUp,
     {Action::Stop, "invalid Silence Detection timeout"},
     {Action::Stop, "invalid silence detection timeout"}},
    {ZC_ZONE_PMODE_PRB,
     kBackedUp,
     {Action::Stop, "invalid Zone Paging Mode"},
     {Action::Stop, "invalid zone paging mode"}},
    {ZC_MAX_PAGING_DURATION_PRB,
     kBackedUp,
     {Action::Stop, "invalid Maximum Paging Duration"},
     {Action::Stop, "invalid maximum paging duration"}},
    {99,
     {Action::Stop, "unknown status (99)"},
     {Action::Stop, "The Zone Controller refused the configuration (status"},
     {Action::Stop, "unknown status (99)"}},
};

// Puts the length in front, not counting the length byte itself: the four bytes 00 FD 06 02 become
// 04 00 FD 06 02. A body must stay within 255 bytes for the count to fit.
Bytes Block(Bytes body) {
    body.insert(body.begin(), static_cast<std::uint8_t>(body.size()));
    return body;
}

void ExpectDecision(SendStep step, const Bytes& body, const Expect& expect,
                    const std::string& name) {
    // The view gets only a pointer, so these bytes must outlive it, and the length byte in front
    // is the only size passed along.
    const Bytes block = Block(body);
    const StepDecision decision = DecideStep(step, LinkMessageView{block.data()});
    SCOPED_TRACE(std::string(SendStepName(step)) + ", " + name);
    EXPECT_EQ(decision.action, expect.action);
    // Empty words need a comparison of their own, because searching for "" succeeds in any text
    // and would hide words that should not be there.
    if (*expect.words == '\0')
        EXPECT_EQ(decision.words, "");
    else
        EXPECT_NE(decision.words.find(expect.words), std::string::npos) << decision.words;
    // A backup needs what the controller holds, a comparison too; a stop keeps nothing.
    const bool keeps = expect.action == Action::BackUp ||
                       (step == SendStep::ReadBack && expect.action == Action::GoOn);
    EXPECT_EQ(decision.held.has_value(), keeps);
}

} // namespace

TEST(SendVerifySteps, EveryStatusAtEveryStepHasOneDecision) {
    for (const Row& row : kRows) {
        Response response;
        response.status = static_cast<std::uint8_t>(row.status);
        // One body serves all three steps, so a difference between their decisions comes from the
        // step alone.
        const Bytes body = response.Body();
        const std::string name = "status " + std::to_string(row.status);
        ExpectDecision(SendStep::ReadBefore, body, row.readBefore, name);
        ExpectDecision(SendStep::Send, body, row.send, name);
        ExpectDecision(SendStep::ReadBack, body, row.readBack, name);
    }
}

TEST(SendVerifySteps, AnswersThatSayNothingUsableStopBeforeAndAfterSending) {
    // The table above expects a backup for ZC_NO_DEVICES. With audio class 255 and no splitters as
    // well, the answer counts as never programmed, so the first read goes on without a backup.
    Response blank;
    blank.status = ZC_NO_DEVICES;
    blank.audioClass = 255;
    blank.splitters = 0;
    Bytes cut = Response().Body();
    // Too short to hold a configuration, but the status is still there. Sending needs only the
    // status and succeeds, while both reads stop.
    cut.resize(30);
    Bytes cutNeverProgrammed = cut;
    // The status is judged before the missing rest on the first read, so this goes on where the
    // plain cut answer stops. On the read back it is unreadable like the other.
    cutNeverProgrammed[BODY_OFFSET_STATUS] = ZC_NOT_PROGRAMMED;
    // Ends before the status byte, so even the send step has nothing to go by and stops.
    const Bytes noStatus = {0x00, 0xFD, 0x06, 0x02};
    Response silence50;
    silence50.status = ZC_SILENCE_TMOUT_PRB;
    // The backup is still made. Its words name the setting that was replaced and the value the
    // controller held.
    silence50.options[1] = 50;
    const Expect unreadable = {Action::Stop, "The Zone Controller's answer could not be read."};
    const Expect neverProgrammed = {Action::GoOn, "No backup: the Zone Controller was never"};
    const struct {
        const char* name;
        Bytes body;
        Expect readBefore;
        Expect send;
        Expect readBack;
    } cases[] = {
        {"a blank controller",
         blank.Body(),
         neverProgrammed,
         {Action::Stop, "No splitters were detected."},
         {Action::Stop, "detected no splitters"}},
        {"cut short", cut, unreadable, {Action::GoOn, "successfully programmed"}, unreadable},
        {"cut short, never programmed", cutNeverProgrammed, neverProgrammed, kRefused, unreadable},
        {"no status", noStatus, unreadable, {Action::Stop, "(status missing)"}, unreadable},
        // The backup cannot hold 50 seconds, and says so.
        {"a silence timeout no setup may hold",
         silence50.Body(),
         {Action::BackUp, "in place of: Silence detection timeout (held 50)."},
         {Action::Stop, "invalid Silence Detection timeout"},
         {Action::Stop, "invalid silence detection timeout"}},
    };
    for (const auto& c : cases) {
        ExpectDecision(SendStep::ReadBefore, c.body, c.readBefore, c.name);
        ExpectDecision(SendStep::Send, c.body, c.send, c.name);
        ExpectDecision(SendStep::ReadBack, c.body, c.readBack, c.name);
    }
}
