#pragma once

#include "FtPort.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// A device port for link tests: bytes are fed in by the test, writes are recorded, and it
// can be unplugged and plugged in again. Each polling step of the link makes exactly one
// Open or GetStatus call, so Steps() counts the periods the link has worked.
class CScriptedPort : public CFtPort {
public:
    using Duration = std::chrono::milliseconds;

    FT_STATUS Open() override;
    FT_STATUS Close() override;
    FT_STATUS Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* returned) override;
    FT_STATUS Write(const std::uint8_t* buffer, std::uint32_t count,
                    std::uint32_t* written) override;
    FT_STATUS SetBaudRate(std::uint32_t rate) override;
    FT_STATUS SetDataCharacteristics(unsigned wordLength, unsigned stopBits,
                                     unsigned parity) override;
    FT_STATUS SetFlowControl(unsigned mode, std::uint8_t xon, std::uint8_t xoff) override;
    FT_STATUS GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes,
                        std::uint32_t* eventStatus) override;

    // Appends bytes the device has received; they show in the next GetStatus.
    void Feed(const std::vector<std::uint8_t>& bytes);
    void Unplug();
    void Plug();
    // Makes every Read (or every line setting) fail with this status; FT_OK stops it.
    void FailReads(FT_STATUS status);
    void FailSettings(FT_STATUS status);

    long Steps() const;
    long Opens() const;
    // The step at which bytes fed so far were first reported queued (0 while not yet).
    long StepSeeingFeed() const;
    bool WaitSteps(long count, Duration timeout = Duration(10000)) const;
    std::vector<std::uint8_t> Written() const;
    bool IsOpen() const;

    struct Line {
        std::uint32_t baud = 0;
        unsigned wordLength = 0;
        unsigned stopBits = 99;
        unsigned parity = 99;
        unsigned flow = 99;
    };
    Line LineSettings() const;

private:
    void Step();

    mutable std::mutex m_lock;
    mutable std::condition_variable m_stepped;
    std::deque<std::uint8_t> m_rx;
    std::vector<std::uint8_t> m_written;
    bool m_plugged = true;
    bool m_open = false;
    bool m_feedPending = false;
    long m_steps = 0;
    long m_opens = 0;
    long m_feedSeen = 0;
    FT_STATUS m_readFailure = FT_OK;
    FT_STATUS m_settingFailure = FT_OK;
    Line m_line;
};
