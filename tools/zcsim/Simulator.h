#pragma once

#include "ControlSocket.h"
#include "FrameCodec.h"
#include "PtyEndpoint.h"
#include "SimOptions.h"
#include "ZoneControllerSim.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// The zcsim process: the terminal, the controller model, the faults, and the commands read
// from standard input and the control path, all on one poll loop that sleeps while nothing
// is due.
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

    // Carries out one command line; its answer ("ok WORD" or "error ..."), also printed.
    std::string HandleCommand(const std::string& line);
    void ReadTerminal();
    void ReadCommands();
    void ReadControl(CControlSocket::Client& client);
    // Hands each complete line of buffer to handle and keeps the rest.
    void TakeLines(std::string& buffer, const std::function<void(const std::string&)>& handle);
    void WriteDue();
    void Respond(const std::vector<std::uint8_t>& body);
    void SendFrame(const std::vector<std::uint8_t>& body, bool corrupt, bool split);
    void SendNoise(int count);
    void Queue(std::vector<std::uint8_t> bytes, Clock::time_point due);
    void TopUpFlood();
    bool Plug(std::string* error);
    void Unplug();
    int PollTimeoutMs() const;
    std::size_t PendingBytes() const;

    SimOptions m_options;
    CZoneControllerSim m_model;
    CPtyEndpoint m_pty;
    CControlSocket m_control;
    FrameCodec m_decoder;
    std::deque<Chunk> m_output;
    std::string m_commandBuffer;
    bool m_stdinOpen = true;
    bool m_running = true;
    int m_responses = 0;
    std::size_t m_requestBytes = 0; // the frame of the request being answered, for --line-speed
    int m_corruptNext = 0;
    int m_splitNext = 0;
    int m_floodCount = 0;
    // Requests still to come before the one that is ignored, or that unplugs; 0: none.
    int m_ignoreIn = 0;
    int m_unplugIn = 0;
    // Requests still to come before the one whose answer carries m_status instead; 0: none.
    int m_statusIn = 0;
    std::uint8_t m_status = 0;
    Clock::time_point m_floodUntil{};
    Clock::time_point m_nextDiag{};
    std::uint32_t m_noiseSeed = 12345;
};
