/*
 * Tells which kind of request a message belongs to and keeps the list of requests still
 * unanswered. A sent body and its response carry the same type and function code, so KindOf serves
 * both. Sent appends to the list; an entry leaves it through Received, Expired or TakeAll, and
 * those that stay keep their order. The answer time comes from the environment, with kAnswerTime
 * when the variable is missing or unusable.
 */
#include "RequestTimeouts.h"

#include "ProtocolCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct Query {
    std::uint8_t functionCode;
    RequestKind kind;
};

// The queries the program sends, by the function code their response carries as well.
constexpr Query kQueries[] = {
    {QRY_CODE_VERS, RequestKind::FirmwareVersions},
    {QRY_CODE_CFG, RequestKind::GetConfiguration},
    {QRY_DEV_STATES, RequestKind::SplitterStatus},
    {QRY_DEV_SNUM, RequestKind::SerialNumbers},
};

// Codes are compared within their type: a command counts only with CMD_CODE_CFG, a query only with
// a code listed in kQueries.
std::optional<RequestKind> KindOf(std::uint8_t type, std::uint8_t code) {
    if (type == MSG_TYPE_COMMAND)
        return code == CMD_CODE_CFG ? std::optional(RequestKind::SendConfiguration) : std::nullopt;
    if (type != MSG_TYPE_QUERY)
        return std::nullopt;
    for (const Query& query : kQueries)
        if (query.functionCode == code)
            return query.kind;
    return std::nullopt;
}

} // namespace

std::chrono::milliseconds AnswerTime() {
    const char* text = std::getenv(kAnswerTimeVariable);
    if (!text || !*text)
        return kAnswerTime;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // The whole text must be a number: "4.5" gives 4500 ms, while "5s" stops at the s and falls
    // back to kAnswerTime. The range is tested by negation so that NaN, which fails both
    // comparisons, falls back too.
    if (*end != '\0' || !(seconds >= 1 && seconds <= 600))
        return kAnswerTime;
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

const char* RequestName(RequestKind kind) {
    switch (kind) {
    case RequestKind::FirmwareVersions:
        return "Firmware Versions";
    case RequestKind::SplitterStatus:
        return "Splitter Status";
    case RequestKind::SerialNumbers:
        return "Splitter Serial Numbers";
    case RequestKind::SendConfiguration:
        return "Send Configuration";
    case RequestKind::GetConfiguration:
        return "Get Configuration";
    }
    return "";
}

std::string SecondsText(std::chrono::milliseconds time) {
    // Rounds to the nearest tenth: 4460 ms gives 45, shown as "4.5", and 2960 ms gives 30, shown
    // as "3" without a decimal.
    const long long tenths = (time.count() + 50) / 100;
    std::string seconds = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        seconds += "." + std::to_string(tenths % 10);
    return seconds;
}

std::string NoAnswerText(RequestKind kind, std::chrono::milliseconds within) {
    return std::string("No answer from the Zone Controller to ") + RequestName(kind) + " within " +
           SecondsText(within) + " s.";
}

std::optional<RequestKind> RequestKindOf(const std::uint8_t* body, int length) {
    if (!body || length < 4)
        return std::nullopt;
    return KindOf(body[2], body[3]);
}

std::optional<RequestKind> ResponseKindOf(LinkMessageView message) {
    if (!message.Has(3))
        return std::nullopt;
    return KindOf(message.At(2), message.At(3));
}

void CRequestTimeouts::Sent(RequestKind kind, Clock::time_point at) {
    m_waiting.push_back({kind, at});
}

std::optional<RequestKind> CRequestTimeouts::Received(LinkMessageView message) {
    const std::optional<RequestKind> kind = ResponseKindOf(message);
    if (!kind)
        return std::nullopt;
    // The first match is the oldest, because Sent appends at the end. Two waiting requests of one
    // kind need two answers.
    const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
                                    [&](const Waiting& w) { return w.kind == *kind; });
    if (found == m_waiting.end())
        return std::nullopt;
    m_waiting.erase(found);
    return kind;
}

std::vector<RequestKind> CRequestTimeouts::Expired(Clock::time_point now) {
    std::vector<RequestKind> expired;
    std::vector<Waiting> still;
    for (const Waiting& w : m_waiting) {
        // A request exactly as old as the answer time has expired: with 3000 ms, one sent 2999 ms
        // ago still waits.
        if (now - w.sent >= AnswerTime())
            expired.push_back(w.kind);
        else
            still.push_back(w);
    }
    m_waiting = std::move(still);
    return expired;
}

std::vector<RequestKind> CRequestTimeouts::TakeAll() {
    std::vector<RequestKind> all;
    for (const Waiting& w : m_waiting)
        all.push_back(w.kind);
    m_waiting.clear();
    return all;
}
