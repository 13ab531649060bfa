#pragma once

#include "FrameCodec.h"
#include "LinkMessage.h"
#include "UsbDevice.h"

#include <chrono>
#include <cstdint>
#include <memory>

// The link for a program that asks and then waits for the answer on its own thread (the
// command line): the same device, line settings, frames and decoder as the window's link,
// but no polling period. It sleeps in the port until bytes arrive and takes them at once.
class CDirectLink {
public:
    using Clock = std::chrono::steady_clock;

    explicit CDirectLink(std::unique_ptr<CFtPort> port);

    // Opens the device and sets the line; false (silent) when it cannot be opened.
    bool Open();
    void Close();
    // Sends the body as one frame; false when it does not fit a frame or the device did not
    // take all of it (Write has reported that). What was received before, and a frame begun,
    // is dropped first: it cannot be the answer to this request.
    bool Send(const std::uint8_t* body, int length);
    // The next valid frame; none when the deadline passes first or the device fails, which
    // IsLost then tells. Frames that fail their checks are dropped, as the window drops them.
    LinkMessage Receive(Clock::time_point deadline);
    bool IsLost() const { return m_lost; }
    // The port the last Open tried and, when it failed, why.
    PortState LastOpen() const { return m_device.LastOpen(); }

private:
    void DropReceived();

    CUsbDevice m_device;
    FrameCodec m_codec;
    bool m_lost = false;
};
