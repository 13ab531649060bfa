#pragma once

#include "FtPort.h"

#include <memory>
#include <string>

// The port of this program: the serial port of the platform, or a serial device server on the
// network when the port to open is named "rfc2217://HOST:PORT" or "tcp://HOST:PORT" (by
// PXCCONFIG_PORT, the installer's choice or --port). Each Open picks the one its name calls
// for; every other call goes to the port that is open.
class CPortSelector : public CFtPort {
public:
    CPortSelector(std::unique_ptr<CFtPort> serial, std::unique_ptr<CFtPort> network);

    FT_STATUS Open() override;
    FT_STATUS Close() override;
    FT_STATUS Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* returned) override {
        return m_active->Read(buffer, count, returned);
    }
    FT_STATUS Write(const std::uint8_t* buffer, std::uint32_t count,
                    std::uint32_t* written) override {
        return m_active->Write(buffer, count, written);
    }
    FT_STATUS SetBaudRate(std::uint32_t rate) override { return m_active->SetBaudRate(rate); }
    FT_STATUS SetDataCharacteristics(unsigned wordLength, unsigned stopBits,
                                     unsigned parity) override {
        return m_active->SetDataCharacteristics(wordLength, stopBits, parity);
    }
    FT_STATUS SetFlowControl(unsigned mode, std::uint8_t xon, std::uint8_t xoff) override {
        return m_active->SetFlowControl(mode, xon, xoff);
    }
    FT_STATUS GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes,
                        std::uint32_t* eventStatus) override {
        return m_active->GetStatus(rxBytes, txBytes, eventStatus);
    }
    FT_STATUS WaitForInput(int timeoutMs) override { return m_active->WaitForInput(timeoutMs); }
    bool ChoosePort(const std::string& chosen) override;
    void SetFixedPath(const std::string& path) override;
    PortState LastOpen() const override { return m_active->LastOpen(); }
    std::string TakeLogLine() override { return m_active->TakeLogLine(); }

private:
    // The network address the next Open is for; empty when it is for the serial port.
    std::string NetworkName() const;

    std::unique_ptr<CFtPort> m_serial;
    std::unique_ptr<CFtPort> m_network;
    CFtPort* m_active;
    std::string m_fixedPath;
    std::string m_chosen;
    std::string m_openName; // the network address open now; empty for the serial port
    bool m_isOpen = false;
};

// The serial port of this platform alone: CTermiosPort on POSIX, CWin32Port on Windows.
std::unique_ptr<CFtPort> MakeSerialPort();
