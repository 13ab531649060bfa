#pragma once

#include "FtPort.h"

#include <string>
#include <vector>

// Windows only: the device calls over a COM port (the FTDI virtual COM port driver). Open takes
// the port named by PXCCONFIG_PORT ("COM5" or "\\.\COM5") when it is set, otherwise the first
// FTDI COM port. Reads return at once with what is queued, as the termios port's do.
class CWin32Port : public CFtPort {
public:
    CWin32Port() = default;
    ~CWin32Port() override;
    CWin32Port(const CWin32Port&) = delete;
    CWin32Port& operator=(const CWin32Port&) = delete;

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
    void SetFixedPath(const std::string& path) override { m_fixedPath = path; }

    // The port the last Open chose ("\\.\COM5"), empty when none was found.
    const std::string& PortPath() const { return m_path; }

private:
    void* m_handle = nullptr; // a HANDLE; null while closed
    std::string m_path;
    std::string m_fixedPath;
};

// The device status for a GetLastError code: the one table of the Windows transport.
FT_STATUS StatusFromWindowsError(unsigned long code);

// "COM5" and "\\.\COM5" both name \\.\COM5, the form CreateFile needs for COM10 and above.
std::string ComDevicePath(const std::string& name);

// The COM ports whose hardware id carries FTDI's vendor id (VID_0403), lowest number first,
// as SetupAPI lists the present ones. Empty, not a failure, when there are none.
std::vector<std::string> FindFtdiComPorts();
