#pragma once

#include "FtPort.h"

#include <string>

// The device calls over a POSIX serial port in raw mode. Open takes the device named by
// PXCCONFIG_PORT when it is set, otherwise the first FTDI USB serial port, and holds it for
// this program alone (PortLock.h).
class CTermiosPort : public CFtPort {
public:
    explicit CTermiosPort(std::string sysRoot = "/sys/class/tty", std::string devDir = "/dev");
    ~CTermiosPort() override;
    CTermiosPort(const CTermiosPort&) = delete;
    CTermiosPort& operator=(const CTermiosPort&) = delete;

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
    FT_STATUS WaitForInput(int timeoutMs) override;

    // Opens this device from now on, whatever the environment says.
    void SetFixedPath(std::string path) { m_fixedPath = std::move(path); }

    // The device path the last Open chose, empty when none was found.
    const std::string& PortPath() const { return m_path; }
    // Why the last Open failed when another program holds the port ("... is in use by
    // pxcconfig (pid 1234)"); empty otherwise.
    const std::string& InUseText() const { return m_inUseText; }

private:
    std::string ChoosePort() const;
    void NotePermissionFailure(int error) const;
    FT_STATUS RefuseInUse();

    std::string m_sysRoot;
    std::string m_devDir;
    std::string m_fixedPath;
    std::string m_path;
    std::string m_inUseText;
    int m_fd = -1;
};
