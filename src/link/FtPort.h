#pragma once

#include "FtStatus.h"
#include "PortState.h"

#include <cstdint>
#include <memory>
#include <string>

// The device calls under CUsbDevice, one per D2XX function it needs. CTermiosPort carries
// them over a serial port; tests give the link a scripted port instead. CUsbDevice
// serialises every call, so an implementation needs no lock of its own for them.
class CFtPort {
public:
    virtual ~CFtPort() = default;

    // Opens the first device present.
    virtual FT_STATUS Open() = 0;
    virtual FT_STATUS Close() = 0;
    virtual FT_STATUS Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* returned) = 0;
    virtual FT_STATUS Write(const std::uint8_t* buffer, std::uint32_t count,
                            std::uint32_t* written) = 0;
    virtual FT_STATUS SetBaudRate(std::uint32_t rate) = 0;
    virtual FT_STATUS SetDataCharacteristics(unsigned wordLength, unsigned stopBits,
                                             unsigned parity) = 0;
    virtual FT_STATUS SetFlowControl(unsigned mode, std::uint8_t xon, std::uint8_t xoff) = 0;
    virtual FT_STATUS GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                std::uint32_t* eventStatus) = 0;
    // Waits at most timeoutMs for received bytes, or for a fault that GetStatus reports. A
    // port that cannot wait returns at once, and its caller's loop polls instead.
    virtual FT_STATUS WaitForInput(int timeoutMs) {
        (void)timeoutMs;
        return FT_OK;
    }

    // The installer's choice for the next Open (a device path or a by-id name; empty for the
    // first FTDI converter). True when a port is open and the choice names another one.
    virtual bool ChoosePort(const std::string& chosen) {
        (void)chosen;
        return false;
    }
    // Opens this port from now on, whatever the environment and the choice say (the command
    // line's --port). A port with no path of its own has nothing to change.
    virtual void SetFixedPath(const std::string& path) { (void)path; }
    // The port the last Open tried and, when it failed, why. A port with no path of its own
    // names none.
    virtual PortState LastOpen() const { return {}; }

    // A line for the keystroke log that the last call left behind, handed over once and then
    // forgotten; empty when there is none. CUsbDevice writes it after releasing its lock, since
    // the log takes a lock of its own.
    virtual std::string TakeLogLine() { return {}; }
};

// The port of this program: the platform's serial port (CTermiosPort on POSIX, CWin32Port on
// Windows), or a serial device server on the network when one is named (PortSelector.h).
std::unique_ptr<CFtPort> MakeSystemPort();
