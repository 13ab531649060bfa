#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// Runs zcsim for a test: on a link in a fresh temporary folder, with its standard input
// for commands and its standard output collected line by line.
//
//   CZcsimProcess sim;
//   ASSERT_TRUE(sim.Start({"--splitters", "3"}));
//   setenv("PXCCONFIG_PORT", sim.LinkPath().c_str(), 1);
//   ASSERT_TRUE(sim.Command("unplug"));
//   ASSERT_TRUE(sim.WaitForLine("request 00 FD 06 01"));
class CZcsimProcess {
public:
    using Duration = std::chrono::milliseconds;
    static constexpr Duration kTimeout{10000};

    CZcsimProcess();
    ~CZcsimProcess();
    CZcsimProcess(const CZcsimProcess&) = delete;
    CZcsimProcess& operator=(const CZcsimProcess&) = delete;

    // Starts zcsim with these extra options and waits until its link exists.
    bool Start(const std::vector<std::string>& options = {}, Duration timeout = kTimeout);
    // Sends one command line and waits for its "ok" answer; false on "error" or timeout.
    bool Command(const std::string& line, Duration timeout = kTimeout);
    // Waits for a line beginning with prefix that comes after the last one this function
    // matched; the line is stored in found when given.
    bool WaitForLine(const std::string& prefix, Duration timeout = kTimeout,
                     std::string* found = nullptr);
    // "quit", then waits for the exit; kills the process when it does not end in time.
    bool Stop(Duration timeout = kTimeout);
    // SIGKILL, as if the device had vanished with its simulator.
    void Kill();

    bool IsRunning() const { return m_pid > 0; }
    const std::string& LinkPath() const { return m_linkPath; }
    std::vector<std::string> Lines() const;

    static std::string BinaryPath();

    using Match = std::function<bool(const std::string&)>;

private:
    bool WaitFrom(std::size_t from, const Match& match, Duration timeout, std::size_t* index,
                  std::string* found);
    void ReadOutput(int fd);
    void Reap();

    pid_t m_pid = -1;
    int m_stdin = -1;
    std::string m_folder;
    std::string m_linkPath;
    std::thread m_reader;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_outputEnded = false;
    std::size_t m_cursor = 0;
};
