/*
 * Simulates a device shared by two threads: the test feeds bytes, plugs and sets failures while
 * the link opens, polls, reads and writes. One mutex guards all the state, and each public method
 * takes it once. Open and GetStatus advance the step count, which lets a test wait for the link's
 * progress instead of sleeping.
 */
#include "ScriptedPort.h"

// Call with m_lock held; the mutex is not recursive, so locking here again would deadlock.
void CScriptedPort::Step() {
    ++m_steps;
    m_stepped.notify_all();
}

FT_STATUS CScriptedPort::Open() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Counted before the plug is checked, so failed attempts to open show in Steps() but not in
    // Opens().
    Step();
    if (!m_plugged)
        return FT_DEVICE_NOT_FOUND;
    ++m_opens;
    m_open = true;
    return FT_OK;
}

FT_STATUS CScriptedPort::Close() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Unplugging leaves m_open set, so the first Close after it still succeeds; a second one gets
    // FT_INVALID_HANDLE.
    const bool wasOpen = m_open;
    m_open = false;
    return wasOpen ? FT_OK : FT_INVALID_HANDLE;
}

FT_STATUS CScriptedPort::Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* returned) {
    std::lock_guard<std::mutex> guard(m_lock);
    *returned = 0;
    // A set failure leaves the queued bytes in place, to be read once it is lifted.
    if (m_readFailure != FT_OK)
        return m_readFailure;
    // With 3 bytes queued and a count of 2, two are handed over and the third waits for the next
    // call.
    while (*returned < count && !m_rx.empty()) {
        buffer[(*returned)++] = m_rx.front();
        m_rx.pop_front();
    }
    return FT_OK;
}

FT_STATUS CScriptedPort::Write(const std::uint8_t* buffer, std::uint32_t count,
                               std::uint32_t* written) {
    std::lock_guard<std::mutex> guard(m_lock);
    *written = 0;
    if (!m_plugged)
        return FT_IO_ERROR;
    m_written.insert(m_written.end(), buffer, buffer + count);
    *written = count;
    return FT_OK;
}

FT_STATUS CScriptedPort::SetBaudRate(std::uint32_t rate) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Recorded even when a failure is set, so a test can see what was attempted.
    m_line.baud = rate;
    return m_settingFailure;
}

FT_STATUS CScriptedPort::SetDataCharacteristics(unsigned wordLength, unsigned stopBits,
                                                unsigned parity) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_line.wordLength = wordLength;
    m_line.stopBits = stopBits;
    m_line.parity = parity;
    return m_settingFailure;
}

FT_STATUS CScriptedPort::SetFlowControl(unsigned mode, std::uint8_t, std::uint8_t) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_line.flow = mode;
    return m_settingFailure;
}

FT_STATUS CScriptedPort::GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                   std::uint32_t* eventStatus) {
    std::lock_guard<std::mutex> guard(m_lock);
    Step();
    *rxBytes = 0;
    *txBytes = 0;
    *eventStatus = 0;
    if (!m_plugged)
        return FT_IO_ERROR;
    *rxBytes = static_cast<std::uint32_t>(m_rx.size());
    // Notes only the first report after a feed: bytes fed after step 7 are seen by the poll that
    // makes step 8, and m_feedSeen stays 8 until the next Feed resets it.
    if (m_feedPending && !m_rx.empty()) {
        m_feedPending = false;
        m_feedSeen = m_steps;
    }
    return FT_OK;
}

void CScriptedPort::Feed(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_rx.insert(m_rx.end(), bytes.begin(), bytes.end());
    m_feedPending = true;
    m_feedSeen = 0;
}

void CScriptedPort::Unplug() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_plugged = false;
    // Unread bytes are lost with the device and do not return on Plug.
    m_rx.clear();
}

void CScriptedPort::Plug() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_plugged = true;
}

void CScriptedPort::FailReads(FT_STATUS status) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_readFailure = status;
}

void CScriptedPort::FailSettings(FT_STATUS status) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_settingFailure = status;
}

long CScriptedPort::Steps() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_steps;
}

long CScriptedPort::Opens() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_opens;
}

long CScriptedPort::StepSeeingFeed() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_feedSeen;
}

bool CScriptedPort::WaitSteps(long count, Duration timeout) const {
    std::unique_lock<std::mutex> lock(m_lock);
    // The count is a total since construction, so waiting for two more periods takes Steps() + 2.
    return m_stepped.wait_for(lock, timeout, [&] { return m_steps >= count; });
}

std::vector<std::uint8_t> CScriptedPort::Written() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_written;
}

bool CScriptedPort::IsOpen() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open;
}

CScriptedPort::Line CScriptedPort::LineSettings() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_line;
}
