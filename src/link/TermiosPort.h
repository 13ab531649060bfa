#pragma once

#include "FtPort.h"

#include <string>

// The device calls over a POSIX serial port in raw mode. Open takes the device named by
// PXCCONFIG_PORT when it is set, otherwise the installer's choice, otherwise the first FTDI
// USB serial port, and holds it for this program alone (PortLock.h), so a second program
// finds it busy and is told who holds it.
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
    bool ChoosePort(const std::string& chosen) override;
    PortState LastOpen() const override { return m_lastOpen; }

    void SetFixedPath(const std::string& path) override { m_fixedPath = path; }
    std::string TakeLogLine() override;

    // The device path the last Open chose, empty when none was found.
    const std::string& PortPath() const { return m_path; }

private:
    std::string PortToOpen() const;
    // Closes fd, records why the open failed and returns the status for it.
    FT_STATUS OpenFailed(int fd, int error);
    void NotePermissionFailure(int error);

    std::string m_sysRoot;
    std::string m_devDir;
    std::string m_fixedPath;
    std::string m_path;
    std::string m_chosen;
    PortState m_lastOpen;
    std::string m_logLine;
    int m_fd = -1;
};
