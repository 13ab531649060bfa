#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "ConfigSettings.h"

// What this run has learned from the Zone Controller, for the installation report: the
// System Info reports and the controller's verdicts fill it as they arrive. Each report
// replaces what the previous one of its kind said. What tells the attached controller (firmware
// versions, serial numbers, splitter status) is of the connection and outlives another setup
// opened or a new one made; the last send is of the setup it was learned with, and goes with
// it (ForgetSetup). It is never saved.
// User-interface thread only, like the dispatch that fills it.

struct LearnedFirmware {
    int unit = 0; // 0 the Zone Controller, k Splitter Unit k
    int major = 0;
    int minor = 0;
};

struct LearnedSerialNumber {
    int splitter = 0;
    std::int32_t first = 0;
    char letters[2] = {0, 0};
    int last = 0;

    // The controller's serial numbers with a zero part are not valid.
    bool IsValid() const { return first != 0 && last != 0; }
    // "123456-AB-42", or "Invalid".
    std::string Text() const;
};

struct LearnedSplitterStatus {
    int splitter = 0;
    bool reached = false;             // the controller could talk to it
    std::vector<std::string> details; // "Alarm Contact In: NORMAL, ..." as reported
};

struct LearnedSend {
    std::string command; // "Send Configuration", "Send and Verify"
    std::time_t when = 0;
    bool succeeded = false;
    std::string result; // the verdict as the user saw it
    std::string backup; // the backup taken just before it (a file-system name); empty: none
    // What was sent: the report tells whether the setup still holds it.
    std::optional<ConfigSettings> sent;
};

class CControllerFacts {
public:
    void StartFirmware(std::time_t when = std::time(nullptr));
    void AddFirmware(int unit, int major, int minor);
    void StartSerialNumbers(std::time_t when = std::time(nullptr));
    void AddSerialNumber(int splitter, std::int32_t first, char letter1, char letter2, int last);
    void StartSplitterStatus(std::time_t when = std::time(nullptr));
    void AddSplitter(int splitter, bool reached);
    // A status line of the splitter added last; a leading "- " is dropped.
    void AddSplitterDetail(const std::string& line);
    // The configuration about to be sent; the next RecordSend keeps it with its verdict.
    void NoteSending(const ConfigSettings& settings);
    // The last Send Configuration (or Send and Verify) and the controller's verdict on it.
    void RecordSend(const std::string& command, bool succeeded, const std::string& result,
                    std::time_t when = std::time(nullptr), const std::string& backup = {});

    bool IsEmpty() const;
    void Clear();
    // Another setup replaces the one the last send was of: that send goes, what identifies
    // the controller stays.
    void ForgetSetup();

    // 0 until the first report of the kind arrives.
    std::time_t firmwareTime = 0;
    std::vector<LearnedFirmware> firmware;
    std::time_t serialNumbersTime = 0;
    std::vector<LearnedSerialNumber> serialNumbers;
    std::time_t splitterStatusTime = 0;
    std::vector<LearnedSplitterStatus> splitterStatus;
    bool hasSend = false;
    LearnedSend lastSend;

private:
    std::optional<ConfigSettings> m_sending;
};

// The record of the controller's context (ControllerContext): the window's, or that of the
// controller pxcctl handles on this thread.
CControllerFacts& LearnedFromController();
