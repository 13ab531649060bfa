#include "ControllerLink.h"

#include "MessageBox.h"

#include <cstring>

namespace {

// Line settings of the Zone Controller: 19 200 baud, 8N1, no flow control.
constexpr std::uint32_t kBaudRate = 19200;

} // namespace

CControllerLink::CControllerLink(CLinkNotify* notify) : m_notify(notify) {}

CControllerLink::CControllerLink(CLinkNotify* notify, std::unique_ptr<CFtPort> port)
    : m_notify(notify), m_device(std::move(port)) {}

CControllerLink::~CControllerLink() {
    // The hooks must not run on a half-destroyed link.
    if (IsRunning()) {
        RequestStop();
        WaitStopped();
    }
}

bool CControllerLink::Start(unsigned periodMs) {
    return CWorkerThread::Start(periodMs);
}

void CControllerLink::OnStart() {
    m_codec.ResetCodec();
}

void CControllerLink::OnEnd() {
    m_device.Close();
}

void CControllerLink::DoWork() {
    if (m_device.IsOpen()) {
        std::uint32_t rxBytes = 0;
        std::uint32_t txBytes = 0;
        std::uint32_t events = 0;
        if (!m_device.GetStatus(&rxBytes, &txBytes, &events)) {
            m_device.Close();
            if (m_notify)
                m_notify->PostDisconnected();
            return;
        }
        if (rxBytes > 0 && ReadBytes(rxBytes))
            QueueFrame();
        return;
    }
    if (!m_device.Open())
        return;
    // A frame cut off by the loss of the line would run its length count over the first
    // frames of the new connection.
    m_codec.ResetReceive();
    // A failing setting shows its own box; the connection is announced all the same.
    m_device.PutFlowControl(FT_FLOW_NONE);
    m_device.SetBaudRate(kBaudRate);
    m_device.SetDataParameters(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
    if (m_notify)
        m_notify->PostConnected();
}

bool CControllerLink::ReadBytes(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        // No byte although one was queued: the device failed meanwhile (Read has said so).
        if (m_device.Read(&byte, 1) != 1)
            break;
        if (m_codec.DecodeRawByte(byte)) {
            // The bytes behind a frame wait for the next period.
            m_codec.m_frameEnded = true;
            break;
        }
    }
    return m_codec.m_frameEnded;
}

int CControllerLink::QueueFrame() {
    if (!m_codec.m_frameEnded)
        return 0;
    m_codec.m_frameEnded = false;
    if (!m_codec.m_frameValid) {
        m_codec.m_bodyCount = 0;
        return 0;
    }
    const int length = m_codec.m_bodyCount;
    LinkMessage message(new std::uint8_t[length + 1]);
    message[0] = static_cast<std::uint8_t>(length);
    std::memcpy(message.get() + 1, m_codec.m_rxBuffer, length);
    PushMessage(std::move(message));
    if (m_notify)
        m_notify->PostMessageQueued();
    m_codec.m_bodyCount = 0;
    return length;
}

void CControllerLink::PushMessage(LinkMessage m) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.push_back(std::move(m));
}

LinkMessage CControllerLink::PopMessage() {
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_queue.empty())
        return nullptr;
    LinkMessage head = std::move(m_queue.front());
    m_queue.pop_front();
    return head;
}

int CControllerLink::SendCommand(const std::uint8_t* body, int length) {
    if (m_detected.load() == 0) {
        ShowMessageBox("Command failed! The Zone Controller was not detected.", BoxIcon::Stop);
        return 0;
    }
    const int count = m_codec.EncodeFrame(body, length);
    if (count == 0)
        return 0;
    return static_cast<int>(m_device.Write(m_codec.m_txBuffer, static_cast<std::uint32_t>(count)));
}

void CControllerLink::SetDetected(int flag) {
    m_detected.store(flag);
}

int CControllerLink::IsDetected() const {
    return m_detected.load();
}

CUsbDevice& CControllerLink::GetDevice() {
    return m_device;
}
