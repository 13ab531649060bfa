#include "Win32Port.h"

#include "PortDiscovery.h"
#include "PortSelector.h"
#include "Win32Text.h"

#include <windows.h>

#include <algorithm>

namespace {

// How long a write may wait for the driver to take the bytes before it gives up.
constexpr DWORD kWriteWaitMs = 2000;

HANDLE HandleOf(void* handle) {
    return static_cast<HANDLE>(handle);
}

// Must run directly after the failed call, since another Windows call may replace the error code.
FT_STATUS LastStatus() {
    return StatusFromWindowsError(::GetLastError());
}

} // namespace

// Several Windows codes share one status, because callers only tell apart kinds of failure; a code
// outside the table gives FT_OTHER_ERROR.
FT_STATUS StatusFromWindowsError(unsigned long code) {
    static const struct {
        unsigned long code;
        FT_STATUS status;
    } table[] = {
        {ERROR_SUCCESS, FT_OK},
        {ERROR_FILE_NOT_FOUND, FT_DEVICE_NOT_FOUND},
        {ERROR_PATH_NOT_FOUND, FT_DEVICE_NOT_FOUND},
        {ERROR_DEV_NOT_EXIST, FT_DEVICE_NOT_FOUND},
        {ERROR_ACCESS_DENIED, FT_DEVICE_NOT_OPENED},
        {ERROR_SHARING_VIOLATION, FT_DEVICE_NOT_OPENED},
        {ERROR_BUSY, FT_DEVICE_NOT_OPENED},
        // A removed adapter fails its calls with one of these.
        {ERROR_GEN_FAILURE, FT_IO_ERROR},
        {ERROR_BAD_COMMAND, FT_IO_ERROR},
        {ERROR_DEVICE_NOT_CONNECTED, FT_IO_ERROR},
        {ERROR_OPERATION_ABORTED, FT_IO_ERROR},
        {ERROR_IO_DEVICE, FT_IO_ERROR},
        {ERROR_SEM_TIMEOUT, FT_IO_ERROR},
        {ERROR_NOT_ENOUGH_MEMORY, FT_INSUFFICIENT_RESOURCES},
        {ERROR_OUTOFMEMORY, FT_INSUFFICIENT_RESOURCES},
        {ERROR_TOO_MANY_OPEN_FILES, FT_INSUFFICIENT_RESOURCES},
        {ERROR_NO_SYSTEM_RESOURCES, FT_INSUFFICIENT_RESOURCES},
        {ERROR_INVALID_HANDLE, FT_INVALID_HANDLE},
        {ERROR_INVALID_PARAMETER, FT_INVALID_PARAMETER},
        {ERROR_INVALID_FUNCTION, FT_NOT_SUPPORTED},
        {ERROR_NOT_SUPPORTED, FT_NOT_SUPPORTED},
    };
    for (const auto& entry : table)
        if (entry.code == code)
            return entry.status;
    return FT_OTHER_ERROR;
}

// Names from COM10 up open only with the device prefix, and it works for the lower ones too:
// "COM12" becomes "\\.\COM12". A name that already has the prefix is returned unchanged, so
// applying this twice does no harm.
std::string ComDevicePath(const std::string& name) {
    if (name.rfind("\\\\.\\", 0) == 0)
        return name;
    return "\\\\.\\" + name;
}

CWin32Port::~CWin32Port() {
    if (m_handle)
        ::CloseHandle(HandleOf(m_handle));
}

// Describes the same failures as StatusFromWindowsError, but for display. A code added to one
// table probably needs a place in the other.
PortCondition ConditionFromWindowsError(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
        return PortCondition::NoConverter;
    // Windows answers access denied when another program has the COM port open, so it counts as
    // Busy here and not as a missing permission.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        return PortCondition::Busy;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        return PortCondition::NotATerminal;
    default:
        return PortCondition::Vanished;
    }
}

std::string CWin32Port::PortToOpen() const {
    if (!m_fixedPath.empty())
        return ComDevicePath(m_fixedPath);
    // Automatic takes the port pxcctl takes, by the same rule.
    const std::string port = ResolvePort(m_chosen, FirstSystemFtdiPort);
    return port.empty() ? port : ComDevicePath(port);
}

// Stores the choice for the next Open. True means that a port is open but another one is now
// wanted; a closed port gives false.
bool CWin32Port::ChoosePort(const std::string& chosen) {
    m_chosen = chosen;
    return m_handle && PortToOpen() != m_path;
}

// The error code comes in as an argument, read before CloseHandle can replace it. A null handle
// means that CreateFileW itself failed and there is nothing to close.
FT_STATUS CWin32Port::OpenFailed(void* handle, unsigned long code) {
    if (handle)
        ::CloseHandle(HandleOf(handle));
    m_lastOpen.condition = ConditionFromWindowsError(code);
    return StatusFromWindowsError(code);
}

FT_STATUS CWin32Port::Open() {
    if (m_handle)
        return FT_DEVICE_NOT_OPENED;
    m_path = PortToOpen();
    // Also clears what an earlier attempt left in the state; NoConverter stands if the path is
    // empty.
    m_lastOpen = {m_path, PortCondition::NoConverter, false};
    if (m_path.empty())
        return FT_DEVICE_NOT_FOUND;
    // Share mode 0: no other program may open the port while this one holds it.
    const HANDLE handle = ::CreateFileW(WideFromUtf8(m_path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        0, nullptr, OPEN_EXISTING, 0, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so the value must not reach
    // m_handle, where non-null means open.
    if (handle == INVALID_HANDLE_VALUE)
        return OpenFailed(nullptr, ::GetLastError());
    // Reads return at once with what is queued; writes wait a bounded time.
    COMMTIMEOUTS timeouts{};
    // MAXDWORD here, with both total read time-outs left at 0, is the combination that makes
    // ReadFile return at once, even with no bytes.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    // The per-byte multiplier stays 0, so the limit is the same 2000 ms for each WriteFile,
    // whatever its length.
    timeouts.WriteTotalTimeoutConstant = kWriteWaitMs;
    DCB dcb{};
    // Has to be set before the DCB is passed to Windows, which uses it to tell the structure's
    // version.
    dcb.DCBlength = sizeof dcb;
    if (!::SetCommTimeouts(handle, &timeouts) || !::GetCommState(handle, &dcb))
        return OpenFailed(handle, ::GetLastError());
    // Raw bytes, no modem control, as on the termios side.
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    // With this or the next field on, a converter that leaves DSR low would block sending or have
    // its received bytes ignored.
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    // Zero bytes are data here; TRUE would drop them on receipt.
    dcb.fNull = FALSE;
    // If TRUE, a single line error would stop all reads and writes until ClearCommError is called.
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(handle, &dcb) ||
        !::PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT))
        return OpenFailed(handle, ::GetLastError());
    // Set last, so each failure above leaves the object closed.
    m_handle = handle;
    m_lastOpen.condition = PortCondition::Opened;
    return FT_OK;
}

FT_STATUS CWin32Port::Close() {
    if (!m_handle)
        return FT_INVALID_HANDLE;
    const BOOL closed = ::CloseHandle(HandleOf(m_handle));
    // Cleared even when CloseHandle fails, so the handle is not used again and the next Open is
    // not refused.
    m_handle = nullptr;
    return closed ? FT_OK : LastStatus();
}

// An empty queue gives FT_OK with *returned at 0, thanks to the time-outs that Open sets.
FT_STATUS CWin32Port::Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* returned) {
    *returned = 0;
    if (!m_handle)
        return FT_INVALID_HANDLE;
    DWORD got = 0;
    if (!::ReadFile(HandleOf(m_handle), buffer, count, &got, nullptr))
        return LastStatus();
    *returned = got;
    return FT_OK;
}

FT_STATUS CWin32Port::Write(const std::uint8_t* buffer, std::uint32_t count,
                            std::uint32_t* written) {
    *written = 0;
    if (!m_handle)
        return FT_INVALID_HANDLE;
    // A write that times out may have sent part of the bytes: of 10, 6 may go first, and the next
    // round sends 4 from buffer + 6. Every round gets the full time-out again, and only one
    // without progress gives up.
    while (*written < count) {
        DWORD done = 0;
        if (!::WriteFile(HandleOf(m_handle), buffer + *written, count - *written, &done, nullptr))
            return LastStatus();
        // The write time-out ran out with bytes left.
        if (done == 0)
            return FT_FAILED_TO_WRITE_DEVICE;
        *written += done;
    }
    return FT_OK;
}

FT_STATUS CWin32Port::SetBaudRate(std::uint32_t rate) {
    if (!m_handle)
        return FT_INVALID_HANDLE;
    // The same rates as the termios table accepts, so a rate is valid on both systems or on
    // neither.
    static const std::uint32_t rates[] = {300,   600,   1200,   2400,   4800,   9600,  19200,
                                          38400, 57600, 115200, 230400, 460800, 921600};
    if (std::find(std::begin(rates), std::end(rates), rate) == std::end(rates))
        return FT_INVALID_BAUD_RATE;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // Reads the current settings first, because SetCommState replaces all of them and would
    // otherwise reset format and flow control.
    if (!::GetCommState(HandleOf(m_handle), &dcb))
        return LastStatus();
    dcb.BaudRate = rate;
    return ::SetCommState(HandleOf(m_handle), &dcb) ? FT_OK : LastStatus();
}

FT_STATUS CWin32Port::SetDataCharacteristics(unsigned wordLength, unsigned stopBits,
                                             unsigned parity) {
    if (!m_handle)
        return FT_INVALID_HANDLE;
    // Checked before the port is touched, so a wrong argument leaves the line as it was.
    if ((wordLength != FT_BITS_7 && wordLength != FT_BITS_8) ||
        (stopBits != FT_STOP_BITS_1 && stopBits != FT_STOP_BITS_2) || parity > FT_PARITY_SPACE)
        return FT_INVALID_PARAMETER;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(HandleOf(m_handle), &dcb))
        return LastStatus();
    // ByteSize is the number of data bits, which is also the value of the FT_BITS constants.
    dcb.ByteSize = static_cast<BYTE>(wordLength);
    dcb.StopBits = stopBits == FT_STOP_BITS_2 ? TWOSTOPBITS : ONESTOPBIT;
    // The D2XX parity numbers are Windows' own: none, odd, even, mark, space.
    dcb.Parity = static_cast<BYTE>(parity);
    // Parity alone only names the scheme; this flag turns checking on, and off again for
    // FT_PARITY_NONE.
    dcb.fParity = parity != FT_PARITY_NONE;
    return ::SetCommState(HandleOf(m_handle), &dcb) ? FT_OK : LastStatus();
}

FT_STATUS CWin32Port::SetFlowControl(unsigned mode, std::uint8_t xon, std::uint8_t xoff) {
    if (!m_handle)
        return FT_INVALID_HANDLE;
    if (mode != FT_FLOW_NONE && mode != FT_FLOW_RTS_CTS && mode != FT_FLOW_XON_XOFF)
        return FT_INVALID_PARAMETER;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(HandleOf(m_handle), &dcb))
        return LastStatus();
    // Output waits for CTS only in RTS/CTS mode. There the driver also moves RTS as its input
    // buffer fills; in the other modes RTS stays on.
    dcb.fOutxCtsFlow = mode == FT_FLOW_RTS_CTS;
    dcb.fRtsControl = mode == FT_FLOW_RTS_CTS ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutX = dcb.fInX = mode == FT_FLOW_XON_XOFF;
    dcb.XonChar = static_cast<char>(xon);
    dcb.XoffChar = static_cast<char>(xoff);
    return ::SetCommState(HandleOf(m_handle), &dcb) ? FT_OK : LastStatus();
}

FT_STATUS CWin32Port::GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                std::uint32_t* eventStatus) {
    *rxBytes = 0;
    *txBytes = 0;
    *eventStatus = 0;
    if (!m_handle)
        return FT_INVALID_HANDLE;
    // A removed adapter fails this call, which is how the link learns of the loss.
    DWORD errors = 0;
    COMSTAT stat{};
    // Fills in the queue counts and also clears a pending line error. The error flags are not
    // passed on, and *eventStatus stays 0.
    if (!::ClearCommError(HandleOf(m_handle), &errors, &stat))
        return LastStatus();
    *rxBytes = stat.cbInQue;
    *txBytes = stat.cbOutQue;
    return FT_OK;
}

std::unique_ptr<CFtPort> MakeSerialPort() {
    return std::make_unique<CWin32Port>();
}

// The port is opened for plain reads, without overlapped events to wait on: the queue is asked
// again after each Sleep(1), which Windows rounds up to its timer tick (15.6 ms unless some
// program has raised the timer's resolution). The bytes wait in the driver's queue meanwhile,
// so the tick delays an answer, never loses one.
FT_STATUS CWin32Port::WaitForInput(int timeoutMs) {
    // A deadline, not a count of rounds, because Sleep(1) may last longer than a millisecond.
    const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        std::uint32_t queued = 0;
        std::uint32_t sending = 0;
        std::uint32_t events = 0;
        const FT_STATUS status = GetStatus(&queued, &sending, &events);
        // A lost port ends the wait at once with its error. Bytes and a time-out both give FT_OK,
        // so the caller has to read to tell them apart; with a time-out of 0 the queue is asked
        // once.
        if (status != FT_OK || queued > 0 || ::GetTickCount64() >= until)
            return status;
        ::Sleep(1);
    }
}
