#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// The real serial device server, Debian's ser2net 4, run by a test in front of a serial
// device (zcsim's link) on a free port of the loopback, from a configuration file the test
// writes. Never a stand-in: what ser2net does with our bytes is what is being tried.
//
//   CSer2netProcess server;
//   ASSERT_TRUE(server.Start(sim.LinkPath(), CSer2netProcess::Mode::Rfc2217));
//   Run({"info", "--port", server.Address()});
class CSer2netProcess {
public:
    enum class Mode { Raw, Rfc2217 };

    CSer2netProcess() = default;
    ~CSer2netProcess();
    CSer2netProcess(const CSer2netProcess&) = delete;
    CSer2netProcess& operator=(const CSer2netProcess&) = delete;

    // True when ser2net is installed where the tests look for it.
    static bool Available();
    // Starts ser2net for device in the mode and waits until it listens, on the port given or
    // a free one, with the connection's options given ({"dev-to-net-bufsize: 256"}) and the
    // line the server sets up.
    bool Start(const std::string& device, Mode mode, int port = 0,
               const std::vector<std::string>& options = {}, const std::string& line = "19200n81");
    // SIGKILL, as if the server had lost its power.
    void Kill();

    // "rfc2217://127.0.0.1:PORT" or "tcp://127.0.0.1:PORT".
    std::string Address() const;
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    Mode m_mode = Mode::Raw;
    std::string m_folder;
};

// A TCP relay on a free port of the loopback that holds every chunk back for a delay each way
// (a slow link), or drops the connection on request: the faults a real network has and the
// loopback does not.
class CDelayingProxy {
public:
    CDelayingProxy(int targetPort, std::chrono::milliseconds oneWayDelay);
    ~CDelayingProxy();
    CDelayingProxy(const CDelayingProxy&) = delete;
    CDelayingProxy& operator=(const CDelayingProxy&) = delete;

    int Port() const { return m_port; }

private:
    void Serve();

    int m_listener = -1;
    int m_port = 0;
    int m_targetPort;
    std::chrono::milliseconds m_delay;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A free TCP port of the loopback, as the system hands one out.
int FreeLoopbackPort();
