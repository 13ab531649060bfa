#pragma once

#include "FtPort.h"
#include "FtStatus.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// The Zone Controller's USB serial converter. Every operation makes one device call and
// turns its status into a result; failures the user must know of are logged and shown.
// Operations are serialised on one lock, so a Write from the user-interface thread never
// meets a port the worker is closing. No box is shown while the lock is held.
class CUsbDevice {
public:
    // A closed device over the serial port layer.
    CUsbDevice();
    // A closed device over the given port (tests pass a scripted one).
    explicit CUsbDevice(std::unique_ptr<CFtPort> port);
    virtual ~CUsbDevice();
    CUsbDevice(const CUsbDevice&) = delete;
    CUsbDevice& operator=(const CUsbDevice&) = delete;

    bool Open();
    bool Close();
    bool IsOpen() const;
    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count);
    std::uint32_t Write(const std::uint8_t* buffer, std::uint32_t count);
    bool SetBaudRate(std::uint32_t rate);
    bool SetDataParameters(unsigned wordLength, unsigned stopBits, unsigned parity);
    bool PutFlowControl(unsigned mode);
    bool GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes, std::uint32_t* eventStatus);
    // Waits at most timeoutMs for received bytes (silent). The lock is held meanwhile, so it
    // is for a program that has the device to itself (the command line), not the window.
    bool WaitForInput(int timeoutMs);
    // The port layer's choice of port and its report on the last Open (CFtPort).
    bool ChoosePort(const std::string& chosen);
    PortState LastOpen() const;

    // True for FT_OK. Any other status returns false; unless silent, the text
    // "USB function <operation> failed: <status name>" is logged and shown first.
    static bool ReportStatus(const char* operation, FT_STATUS status, bool silent);
    static std::string FailureText(const char* operation, FT_STATUS status);

private:
    // Runs one call on the open port under the lock; FT_INVALID_HANDLE while none is open.
    template <typename PortCall> FT_STATUS CallOpenPort(PortCall call) {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_handle ? call(*m_port) : FT_INVALID_HANDLE;
    }

    mutable std::mutex m_lock;
    std::unique_ptr<CFtPort> m_port;
    // Stands for the D2XX handle: true between a successful Open and the next Close.
    bool m_handle = false;
};
