#pragma once

#include "FtPort.h"

#include <string>
#include <vector>

// Windows only: the device calls over a COM port (the FTDI virtual COM port driver). Open takes
// the port named by PXCCONFIG_PORT ("COM5" or "\\.\COM5") when it is set, otherwise the
// installer's choice, otherwise the first FTDI COM port. Reads return at once with what is queued,
// as the termios port's do.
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
    bool ChoosePort(const std::string& chosen) override;
    PortState LastOpen() const override { return m_lastOpen; }
    void SetFixedPath(const std::string& path) override { m_fixedPath = path; }

    // The port the last Open chose ("\\.\COM5"), empty when none was found.
    const std::string& PortPath() const { return m_path; }

private:
    std::string PortToOpen() const;
    // Closes handle (when given), records why the open failed and returns its status.
    FT_STATUS OpenFailed(void* handle, unsigned long code);

    void* m_handle = nullptr; // a HANDLE; null while closed
    std::string m_path;
    std::string m_chosen;
    std::string m_fixedPath;
    PortState m_lastOpen;
};

// The device status for a GetLastError code: the one table of the Windows transport.
FT_STATUS StatusFromWindowsError(unsigned long code);

// What a failure to open a COM port stands for. A port another program holds is refused as
// access denied (COM ports are opened for one program only).
PortCondition ConditionFromWindowsError(unsigned long code);

// "COM5" and "\\.\COM5" both name \\.\COM5, the form CreateFile needs for COM10 and above.
std::string ComDevicePath(const std::string& name);
