#pragma once

#include "LinkMessage.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Which requests are still waiting for the Zone Controller's answer. Nothing on the wire
// pairs an answer with its request, so an answer counts for the oldest waiting request of
// its kind; a request that has waited the answer time is reported once and forgotten, and
// an answer that comes later is dispatched as any other message.

enum class RequestKind {
    FirmwareVersions,
    SplitterStatus,
    SerialNumbers,
    SendConfiguration,
    GetConfiguration
};

// How long the controller has to answer a request.
inline constexpr std::chrono::milliseconds kAnswerTime{3000};

// Seconds (1 to 600, decimals allowed) that lengthen the window's answer time for a slow link,
// such as a serial server far away on the network.
inline constexpr const char* kAnswerTimeVariable = "PXCCONFIG_ANSWER_TIME";

// The window's answer time: kAnswerTime, or what PXCCONFIG_ANSWER_TIME says when it is a time
// of the range.
std::chrono::milliseconds AnswerTime();

// "3", "4.5": a time in seconds as the texts give it, to the tenth.
std::string SecondsText(std::chrono::milliseconds time);

// The command as the user sees it in the menu or on the button ("Splitter Serial Numbers").
const char* RequestName(RequestKind kind);

// "No answer from the Zone Controller to <command> within 3 s." (or the time given, which the
// command line lets the user choose; tenths of a second are shown when it has them).
std::string NoAnswerText(RequestKind kind, std::chrono::milliseconds within = AnswerTime());

// What to check when the controller does not answer.
inline constexpr const char* kNoAnswerAdvice =
    "Check the cable between the converter and the Zone Controller, that the Zone Controller "
    "is powered, and that the port shown in the status bar is the Zone Controller's (System "
    "Info > Port).";

// The request a body sent to the controller makes, or none for a body that asks for nothing
// the controller answers.
std::optional<RequestKind> RequestKindOf(const std::uint8_t* body, int length);

// The request a received message answers: a command response with CMD_CODE_CFG answers Send
// Configuration, a query response answers the query of its function code. None for anything
// else (diagnostic messages, unknown codes, bodies too short to tell).
std::optional<RequestKind> ResponseKindOf(LinkMessageView message);

class CRequestTimeouts {
public:
    using Clock = std::chrono::steady_clock;

    // A request of this kind went out at the given time.
    void Sent(RequestKind kind, Clock::time_point at);
    // A message has been received; the request it answered, if one was waiting.
    std::optional<RequestKind> Received(LinkMessageView message);
    // Removes and returns the waiting requests sent at least AnswerTime() before now, oldest
    // first.
    std::vector<RequestKind> Expired(Clock::time_point now);
    // Removes and returns every waiting request, oldest first.
    std::vector<RequestKind> TakeAll();
    bool IsWaiting() const { return !m_waiting.empty(); }

private:
    struct Waiting {
        RequestKind kind;
        Clock::time_point sent;
    };

    std::vector<Waiting> m_waiting; // oldest first
};
