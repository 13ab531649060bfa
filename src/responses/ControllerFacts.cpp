/*
 * Holds the controller's reports and the outcome of the last configuration sent. A report is taken
 * in steps: its Start call stamps the time and empties the old list, then the Add calls append to
 * it, and a detail line goes to the splitter added last. The settings given to NoteSending wait in
 * m_sending until RecordSend moves them in with the verdict.
 */
#include "ControllerFacts.h"

#include "ControllerContext.h"

std::string LearnedSerialNumber::Text() const {
    if (!IsValid())
        return "Invalid";
    return std::to_string(first) + "-" + letters[0] + letters[1] + "-" + std::to_string(last);
}

void CControllerFacts::StartFirmware(std::time_t when) {
    firmwareTime = when;
    firmware.clear();
}

void CControllerFacts::AddFirmware(int unit, int major, int minor) {
    firmware.push_back({unit, major, minor});
}

void CControllerFacts::StartSerialNumbers(std::time_t when) {
    serialNumbersTime = when;
    serialNumbers.clear();
}

void CControllerFacts::AddSerialNumber(int splitter, std::int32_t first, char letter1, char letter2,
                                       int last) {
    serialNumbers.push_back({splitter, first, {letter1, letter2}, last});
}

void CControllerFacts::StartSplitterStatus(std::time_t when) {
    splitterStatusTime = when;
    splitterStatus.clear();
}

void CControllerFacts::AddSplitter(int splitter, bool reached) {
    splitterStatus.push_back({splitter, reached, {}});
}

void CControllerFacts::AddSplitterDetail(const std::string& line) {
    // back() on an empty list is undefined, so a detail ahead of any splitter is dropped.
    if (splitterStatus.empty())
        return;
    const bool bulleted = line.rfind("- ", 0) == 0;
    splitterStatus.back().details.push_back(bulleted ? line.substr(2) : line);
}

void CControllerFacts::RecordSend(const std::string& command, bool succeeded,
                                  const std::string& result, std::time_t when,
                                  const std::string& backup) {
    hasSend = true;
    lastSend = {command, when, succeeded, result, backup, std::move(m_sending)};
    // A moved-from optional still holds a value; without the reset, a later send not announced
    // through NoteSending would seem to have settings.
    m_sending.reset();
}

void CControllerFacts::NoteSending(const ConfigSettings& settings) {
    m_sending = settings;
}

bool CControllerFacts::IsEmpty() const {
    // The times decide, so a report that started but brought no records still counts.
    return firmwareTime == 0 && serialNumbersTime == 0 && splitterStatusTime == 0 && !hasSend;
}

void CControllerFacts::Clear() {
    *this = CControllerFacts();
}

void CControllerFacts::ForgetSetup() {
    hasSend = false;
    lastSend = LearnedSend();
    m_sending.reset();
}

CControllerFacts& LearnedFromController() {
    return CControllerContext::Current().facts;
}
