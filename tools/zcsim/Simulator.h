#pragma once

#include "FrameCodec.h"
#include "PtyEndpoint.h"
#include "SimOptions.h"
#include "ZoneControllerSim.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The zcsim process: the terminal, the controller model, the faults, and the commands read
// from standard input, all on one poll loop that sleeps while nothing is due.
class CSimulator {
public:
    using Clock = std::chrono::steady_clock;

    explicit CSimulator(const SimOptions& options);
    // Runs until "quit", a signal or (with --exit-on-eof) the end of standard input.
    int Run();

private:
    struct Chunk {
        Clock::time_point due;
        std::vector<std::uint8_t> bytes;
    };

    void HandleCommand(const std::string& line);
    void ReadTerminal();
    void ReadCommands();
    void WriteDue();
    void Respond(const std::vector<std::uint8_t>& body);
    void SendFrame(const std::vector<std::uint8_t>& body, bool corrupt, bool split);
    void SendNoise(int count);
    void Queue(std::vector<std::uint8_t> bytes, Clock::time_point due);
    void TopUpFlood();
    void Plug();
    void Unplug();
    int PollTimeoutMs() const;
    std::size_t PendingBytes() const;

    SimOptions m_options;
    CZoneControllerSim m_model;
    CPtyEndpoint m_pty;
    FrameCodec m_decoder;
    std::deque<Chunk> m_output;
    std::string m_commandBuffer;
    bool m_stdinOpen = true;
    bool m_running = true;
    int m_responses = 0;
    int m_corruptNext = 0;
    int m_splitNext = 0;
    int m_floodCount = 0;
    // Requests still to come before the one that is ignored, or that unplugs; 0: none.
    int m_ignoreIn = 0;
    int m_unplugIn = 0;
    Clock::time_point m_floodUntil{};
    Clock::time_point m_nextDiag{};
    std::uint32_t m_noiseSeed = 12345;
};
