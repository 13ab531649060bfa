/*
 * Checks the bookkeeping of requests that wait for an answer. A body is first mapped to a request
 * kind; CRequestTimeouts then notes each request with Sent, ends the wait of a matching one with
 * Received and hands out overdue ones with Expired. The caller passes in the times, so the tests
 * move along the clock by adding to a fixed start and never sleep. The answer time can be changed
 * by an environment variable, which is process-wide, so the test that sets it empties it again.
 */
#include "RequestTimeouts.h"
#include "ResponsesFixture.h"

#include <cstdlib>
#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = CRequestTimeouts::Clock;
using std::chrono::milliseconds;

TEST(RequestTimeouts, EachRequestIsNamedAsTheUserSeesIt) {
    // The 3 s hold only while the environment variable for the answer time is unset or empty.
    EXPECT_EQ(NoAnswerText(RequestKind::SendConfiguration),
              "No answer from the Zone Controller to Send Configuration within 3 s.");
    // These names are C strings, so EXPECT_STREQ is needed: EXPECT_EQ would compare the pointers.
    EXPECT_STREQ(RequestName(RequestKind::FirmwareVersions), "Firmware Versions");
    EXPECT_STREQ(RequestName(RequestKind::SplitterStatus), "Splitter Status");
    EXPECT_STREQ(RequestName(RequestKind::SerialNumbers), "Splitter Serial Numbers");
    EXPECT_STREQ(RequestName(RequestKind::GetConfiguration), "Get Configuration");
}

TEST(RequestTimeouts, WhatARequestAsksForAndWhatAResponseAnswers) {
    struct Case {
        Bytes body;
        std::optional<RequestKind> kind;
    };
    // The same bodies serve as request and as response, since type and function code stand in the
    // same place in both. Unlike in the dispatcher, the function code of a command counts here: 5
    // with 5 is Send Configuration, 5 with 6 is nothing.
    const Case cases[] = {
        {{0, 253, 6, 1}, RequestKind::FirmwareVersions},
        {{0, 253, 6, 2, 1}, RequestKind::GetConfiguration},
        {{0, 253, 6, 3}, RequestKind::SplitterStatus},
        {{0, 253, 6, 4}, RequestKind::SerialNumbers},
        {{0, 253, 5, 5, 0}, RequestKind::SendConfiguration},
        // Nothing the program waits for.
        {{0, 253, 6, 0}, std::nullopt},
        {{0, 253, 6, 5}, std::nullopt},
        {{0, 253, 5, 6, 0}, std::nullopt},
        {{0, 253, 7, 1, 0, 'a', 0}, std::nullopt},
        {{0, 253, 4, 1}, std::nullopt},
        // Too short to tell.
        {{0, 253, 6}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The trace reads the third byte, so a case needs at least three bytes.
        EXPECT_EQ(RequestKindOf(c.body.data(), static_cast<int>(c.body.size())), c.kind)
            << int(c.body[2]) << "/" << c.body.size();
        const Received message(c.body);
        EXPECT_EQ(ResponseKindOf(message.View()), c.kind) << int(c.body[2]) << "/" << c.body.size();
    }
}

class RequestTimeoutsTest : public ::testing::Test {
protected:
    // Returns the kind of the waiting request that this body has ended, or nothing if no request
    // of that kind was waiting.
    std::optional<RequestKind> Answer(const Bytes& body) {
        const Received message(body);
        return timeouts.Received(message.View());
    }

    CRequestTimeouts timeouts;
    // Read once per test; all other times are offsets from it, so the speed of the machine does
    // not matter.
    const Clock::time_point start = Clock::now();
};

TEST_F(RequestTimeoutsTest, AnUnansweredRequestTimesOutOnceAfterTheAnswerTime) {
    timeouts.Sent(RequestKind::SendConfiguration, start);
    // The limit is inclusive: one millisecond before it the request still waits, exactly on it the
    // request has expired.
    EXPECT_TRUE(timeouts.Expired(start + kAnswerTime - milliseconds(1)).empty());
    EXPECT_EQ(timeouts.Expired(start + kAnswerTime),
              std::vector<RequestKind>{RequestKind::SendConfiguration});
    // Expired removes what it reports, so a request is reported once however late the next call
    // comes.
    EXPECT_TRUE(timeouts.Expired(start + kAnswerTime * 2).empty());
    EXPECT_FALSE(timeouts.IsWaiting());
    // The late answer belongs to nothing that still waits.
    EXPECT_EQ(Answer({0, 253, 5, 5, 0}), std::nullopt);
}

TEST_F(RequestTimeoutsTest, AnAnswerOfItsKindEndsTheWait) {
    timeouts.Sent(RequestKind::FirmwareVersions, start);
    timeouts.Sent(RequestKind::SplitterStatus, start);
    // Answers of other kinds, and diagnostics, leave the requests waiting.
    EXPECT_EQ(Answer({0, 253, 6, 4, 0}), std::nullopt);
    EXPECT_EQ(Answer({0, 253, 7, 1, 0, 'x', 0}), std::nullopt);
    // Only the firmware request ends here; the splitter request sent at the same moment goes on to
    // expire below.
    EXPECT_EQ(Answer({0, 253, 6, 1, 0, 0, 2, 5}), RequestKind::FirmwareVersions);
    EXPECT_EQ(timeouts.Expired(start + kAnswerTime),
              std::vector<RequestKind>{RequestKind::SplitterStatus});
}

TEST_F(RequestTimeoutsTest, RepeatedRequestsAreAnsweredOldestFirstAndTimeOutEach) {
    // With the usual 3 s these are due at 3, 4 and 5 s. The answer removes the first, so nothing
    // expires at 3 s, the second does at 4 s, and the third is still there to be found at 10 s.
    timeouts.Sent(RequestKind::GetConfiguration, start);
    timeouts.Sent(RequestKind::GetConfiguration, start + milliseconds(1000));
    timeouts.Sent(RequestKind::GetConfiguration, start + milliseconds(2000));
    // Status 12 ends the wait as well: an answer counts whatever its status says.
    EXPECT_EQ(Answer({0, 253, 6, 2, 12}), RequestKind::GetConfiguration);
    // The answer took the first request: the second times out at its own time.
    EXPECT_TRUE(timeouts.Expired(start + kAnswerTime).empty());
    EXPECT_EQ(timeouts.Expired(start + milliseconds(1000) + kAnswerTime),
              std::vector<RequestKind>{RequestKind::GetConfiguration});
    EXPECT_TRUE(timeouts.IsWaiting());
    EXPECT_EQ(timeouts.Expired(start + milliseconds(10000)),
              std::vector<RequestKind>{RequestKind::GetConfiguration});
}

// An empty value counts as none on every platform (Windows removes the variable).
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

// A slow link gets a longer answer time from the environment; anything but a time of the range
// leaves the usual one.
TEST(RequestTimeouts, TheAnswerTimeIsLengthenedByTheVariable) {
    // Seconds, with fractions allowed. 600 is still accepted and 601 is not; 0.5 is too small.
    // Trailing characters, as in "5s", reject the whole value, and so does "nan".
    const struct {
        const char* value;
        milliseconds time;
    } cases[] = {
        {"10", milliseconds(10000)}, {"4.5", milliseconds(4500)}, {"600", milliseconds(600000)},
        {"0.5", kAnswerTime},        {"601", kAnswerTime},        {"ten", kAnswerTime},
        {"5s", kAnswerTime},         {"nan", kAnswerTime},        {"", kAnswerTime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SetVariable(kAnswerTimeVariable, c.value);
        // The variable is read on each call, so a new value takes effect at once.
        EXPECT_EQ(AnswerTime(), c.time);
    }
    SetVariable(kAnswerTimeVariable, "4.5");
    EXPECT_EQ(NoAnswerText(RequestKind::GetConfiguration),
              "No answer from the Zone Controller to Get Configuration within 4.5 s.");
    // Later tests in the same process expect the usual time, so the variable must not keep its
    // 4.5.
    SetVariable(kAnswerTimeVariable, "");
    EXPECT_EQ(AnswerTime(), kAnswerTime);
}

} // namespace
