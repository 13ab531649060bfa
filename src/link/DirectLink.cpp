#include "DirectLink.h"

#include "FrameReader.h"
#include "LineSettings.h"

#include <algorithm>

CDirectLink::CDirectLink(std::unique_ptr<CFtPort> port) : m_device(std::move(port)) {}

bool CDirectLink::Open() {
    // A network port connects in steps, each of them waiting a little.
    while (!m_device.Open()) {
        if (m_device.LastOpen().condition != PortCondition::Connecting)
            return false;
    }
    ApplyLineSettings(m_device);
    m_lost = false;
    return true;
}

void CDirectLink::Close() {
    m_device.Close();
}

void CDirectLink::DropReceived() {
    std::uint32_t queued = 0;
    std::uint32_t sending = 0;
    std::uint32_t events = 0;
    // A failing device is left for Receive to notice. What comes in meanwhile is kept: a
    // controller that never stops talking must not hold the request back.
    if (!m_device.GetStatus(&queued, &sending, &events))
        return;
    std::uint8_t buffer[256];
    while (queued > 0) {
        const std::uint32_t count = std::min<std::uint32_t>(queued, sizeof buffer);
        if (m_device.Read(buffer, count) != count)
            break;
        queued -= count;
    }
    m_codec.ResetReceive();
}

bool CDirectLink::Send(const std::uint8_t* body, int length) {
    const int count = m_codec.EncodeFrame(body, length);
    if (count == 0)
        return false;
    DropReceived();
    const auto size = static_cast<std::uint32_t>(count);
    return m_device.Write(m_codec.m_txBuffer, size) == size;
}

LinkMessage CDirectLink::Receive(Clock::time_point deadline) {
    for (;;) {
        std::uint32_t queued = 0;
        std::uint32_t sending = 0;
        std::uint32_t events = 0;
        if (!m_device.GetStatus(&queued, &sending, &events)) {
            m_lost = true;
            return nullptr;
        }
        if (queued > 0) {
            ReadFrameBytes(m_device, m_codec, queued);
            if (LinkMessage message = TakeFrame(m_codec))
                return message;
        }
        // Checked after reading too, so a stream that never forms a frame cannot hold us.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return nullptr;
        if (queued == 0)
            m_device.WaitForInput(static_cast<int>(left.count()));
    }
}
