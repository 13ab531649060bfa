#pragma once

#include "FrameCodec.h"
#include "LinkMessage.h"
#include "LinkNotify.h"
#include "UsbDevice.h"
#include "WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

// The connection to the Zone Controller. Every period the worker opens the device when
// none is open (and announces it), notices when it has gone (and announces that), or feeds
// the queued bytes through the frame decoder, queuing every frame they complete.
// Each valid frame becomes a LinkMessage on the receive queue. Every change of the port's state
// (which port, opened or why not, first frame heard) is announced as well.
class CControllerLink : public CWorkerThread {
public:
    explicit CControllerLink(CLinkNotify* notify = nullptr);
    // A link over the given device port (tests pass a scripted one).
    CControllerLink(CLinkNotify* notify, std::unique_ptr<CFtPort> port);
    ~CControllerLink() override;

    bool Start(unsigned periodMs);
    // Encodes the body as a frame and writes it at once. 0 when refused (not detected, or a
    // body too long for a frame), otherwise the byte count written.
    int SendCommand(const std::uint8_t* body, int length);
    // The oldest received message, or none.
    LinkMessage PopMessage();
    // How many received messages wait to be popped.
    std::size_t QueuedCount() const;
    void PushMessage(LinkMessage m);
    void SetDetected(int flag);
    int IsDetected() const;
    CUsbDevice& GetDevice();
    // The installer's choice of port (a device path or a by-id name; empty for the first FTDI
    // converter). The worker takes it at its next period, reopening when another port is open.
    void SetChosenPort(const std::string& chosen);

protected:
    void OnStart() override;
    void DoWork() override;
    void OnEnd() override;

private:
    int QueueFrame();
    // True when the choice has changed and the open port was closed for another one.
    bool ApplyChosenPort();
    void OpenDevice();
    // Announces the state when it differs from the one announced last.
    void Publish(const PortState& state);

    CLinkNotify* m_notify;
    mutable std::mutex m_queueLock;
    std::deque<LinkMessage> m_queue;
    std::atomic<int> m_detected{0};
    CUsbDevice m_device;
    FrameCodec m_codec;
    std::mutex m_choiceLock;
    std::string m_chosenPort;
    bool m_choiceChanged = false;
    // Worker thread only.
    PortState m_portState;
    bool m_portStateAnnounced = false;
};
