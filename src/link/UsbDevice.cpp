/*
 * Puts a lock and error reporting around one CFtPort. Calls that need an open port go through
 * CallOpenPort, which checks m_handle and runs the call under m_lock; the status then reaches
 * ReportStatus with the lock released. Open, Close, GetStatus and WaitForInput fail silently,
 * while transfers and settings log the failure and show a box. After a failed Open the reason is
 * found through LastOpen.
 */
#include "UsbDevice.h"

#include "FtPort.h"
#include "LogFile.h"
#include "MessageBox.h"

// MakeSystemPort is defined by both the termios and the Win32 port, so a build links just one of
// them.
CUsbDevice::CUsbDevice() : CUsbDevice(MakeSystemPort()) {}

CUsbDevice::CUsbDevice(std::unique_ptr<CFtPort> port) : m_port(std::move(port)) {}

CUsbDevice::~CUsbDevice() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_handle)
        m_port->Close();
}

std::string CUsbDevice::FailureText(const char* operation, FT_STATUS status) {
    return std::string("USB function ") + operation + " failed: " + StatusName(status);
}

bool CUsbDevice::ReportStatus(const char* operation, FT_STATUS status, bool silent) {
    if (status == FT_OK)
        return true;
    if (silent)
        return false;
    const std::string text = FailureText(operation, status);
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it is.
    g_logFile.WriteEntry("%s", text.c_str());
    ShowMessageBox(text, BoxIcon::None);
    return false;
}

bool CUsbDevice::Open() {
    FT_STATUS status;
    std::string logLine;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        status = m_port->Open();
        m_handle = status == FT_OK;
        // Taken under the same lock as the Open it belongs to.
        logLine = m_port->TakeLogLine();
    }
    // Written with the lock released: no lock is held while the log takes its own.
    if (!logLine.empty())
        g_logFile.WriteText(logLine);
    return ReportStatus("Open", status, true);
}

bool CUsbDevice::Close() {
    // This status stands when nothing was open, so closing a closed device returns false without a
    // message.
    FT_STATUS status = FT_OTHER_ERROR;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_handle)
            status = m_port->Close();
        // Cleared even when the port reports a failure, so later calls are refused with
        // FT_INVALID_HANDLE.
        m_handle = false;
    }
    return ReportStatus("Close", status, true);
}

bool CUsbDevice::IsOpen() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_handle;
}

// Returns 0 both for an empty queue and for a failure; only the failure is reported.
std::uint32_t CUsbDevice::Read(std::uint8_t* buffer, std::uint32_t count) {
    std::uint32_t returned = 0;
    const FT_STATUS status =
        CallOpenPort([&](CFtPort& port) { return port.Read(buffer, count, &returned); });
    ReportStatus("Read", status, false);
    return returned;
}

// After a failure the result may lie between 0 and count: the bytes the port took before it
// stopped.
std::uint32_t CUsbDevice::Write(const std::uint8_t* buffer, std::uint32_t count) {
    std::uint32_t written = 0;
    const FT_STATUS status =
        CallOpenPort([&](CFtPort& port) { return port.Write(buffer, count, &written); });
    ReportStatus("Write", status, false);
    return written;
}

bool CUsbDevice::SetBaudRate(std::uint32_t rate) {
    // The port call is an argument, so it has finished and released the lock before ReportStatus
    // can show a box.
    return ReportStatus("SetBaudRate",
                        CallOpenPort([&](CFtPort& port) { return port.SetBaudRate(rate); }), false);
}

bool CUsbDevice::SetDataParameters(unsigned wordLength, unsigned stopBits, unsigned parity) {
    return ReportStatus("SetDataParameters", CallOpenPort([&](CFtPort& port) {
                            return port.SetDataCharacteristics(wordLength, stopBits, parity);
                        }),
                        false);
}

bool CUsbDevice::PutFlowControl(unsigned mode) {
    return ReportStatus(
        "PutFlowControl",
        CallOpenPort([&](CFtPort& port) { return port.SetFlowControl(mode, 0, 0); }), false);
}

bool CUsbDevice::GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes,
                           std::uint32_t* eventStatus) {
    *rxBytes = 0;
    *txBytes = 0;
    *eventStatus = 0;
    // The zeros above are needed because the call is skipped while no port is open.
    return ReportStatus("GetStatus", CallOpenPort([&](CFtPort& port) {
                            return port.GetStatus(rxBytes, txBytes, eventStatus);
                        }),
                        true);
}

bool CUsbDevice::WaitForInput(int timeoutMs) {
    return ReportStatus("WaitForInput",
                        CallOpenPort([&](CFtPort& port) { return port.WaitForInput(timeoutMs); }),
                        true);
}

bool CUsbDevice::ChoosePort(const std::string& chosen) {
    // Does not go through CallOpenPort, since a port may be chosen while the device is closed.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_port->ChoosePort(chosen);
}

PortState CUsbDevice::LastOpen() const {
    std::lock_guard<std::mutex> guard(m_lock);
    // Returned by value, so the caller's copy stays unchanged when another thread opens the port
    // again.
    return m_port->LastOpen();
}
