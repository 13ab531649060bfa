#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// One TCP connection to a serial device server, never blocking for long: connecting is begun
// and then finished in steps, so the worker can go on with its period and a stop request.
// POSIX sockets in NetSocketPosix.cpp, Winsock in NetSocketWin32.cpp.
class CNetSocket {
public:
    enum class Result {
        Done,        // connected
        Pending,     // still connecting
        NoSuchHost,  // the name resolves to no address
        Refused,     // nothing listens on that port
        Unreachable, // no route to the host, or it did not answer
        Failed,      // any other failure of the system's calls
    };

    CNetSocket();
    ~CNetSocket();
    CNetSocket(const CNetSocket&) = delete;
    CNetSocket& operator=(const CNetSocket&) = delete;

    // Resolves the host (a name is looked up through the system's resolver) and begins
    // connecting to its first address.
    Result StartConnect(const std::string& host, const std::string& port);
    // Waits at most timeoutMs for the connection begun; a failed address makes way for the
    // host's next one.
    Result FinishConnect(int timeoutMs);
    void Close();

    // What has arrived, at most size bytes, without waiting: the count (0 when nothing has);
    // -1 when the server has closed the connection or it failed.
    long Receive(std::uint8_t* buffer, std::size_t size);
    // Sends every byte within timeoutMs in all, however slowly the server takes them; false
    // when that fails.
    bool SendAll(const std::uint8_t* bytes, std::size_t count, int timeoutMs);
    // Waits at most timeoutMs for bytes to arrive or the connection to end.
    void WaitReadable(int timeoutMs);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
