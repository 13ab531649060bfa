#include "ControllerLink.h"

#include "FrameReader.h"
#include "LineSettings.h"
#include "MessageBox.h"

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
    // This also returns the address echo to 0, so a restarted link sends address 0 until a frame
    // brings another.
    m_codec.ResetCodec();
}

void CControllerLink::OnEnd() {
    m_device.Close();
}

void CControllerLink::DoWork() {
    // Switching uses up this period; the device is now closed, so the next call goes on to open
    // the new port.
    if (ApplyChosenPort())
        return;
    if (!m_device.IsOpen()) {
        OpenDevice();
        return;
    }
    std::uint32_t rxBytes = 0;
    std::uint32_t txBytes = 0;
    std::uint32_t events = 0;
    if (!m_device.GetStatus(&rxBytes, &txBytes, &events)) {
        m_device.Close();
        if (m_notify)
            m_notify->PostDisconnected();
        // m_portState still names the port that was open, so the loss is announced under that
        // name.
        Publish({m_portState.port, PortCondition::Vanished, false});
        return;
    }
    // Every frame already received is queued now; what arrives meanwhile waits for the next
    // period, so a flood cannot keep the worker reading.
    bool heard = false;
    // The count was read once, above. If the first pass takes 12 of 30 bytes and ends a frame, the
    // next may take up to 18; a pass that ends no frame stops the loop.
    for (std::uint32_t left = rxBytes; left > 0;) {
        left -= ReadFrameBytes(m_device, m_codec, left);
        if (!m_codec.m_frameEnded)
            break;
        // QueueFrame stands first because || would skip it once heard is true, leaving later
        // frames unqueued.
        heard = QueueFrame() > 0 || heard;
    }
    if (heard && !m_portState.answering)
        Publish({m_portState.port, PortCondition::Opened, true});
}

void CControllerLink::OpenDevice() {
    const bool opened = m_device.Open();
    PortState state = m_device.LastOpen();
    if (!opened) {
        // The port that went away stays "gone" while it is missing.
        const bool stillGone = m_portState.condition == PortCondition::Vanished &&
                               state.condition == PortCondition::NoConverter &&
                               (state.port.empty() || state.port == m_portState.port);
        if (!stillGone)
            Publish(state);
        return;
    }
    // A frame cut off by the loss of the line would run its length count over the first
    // frames of the new connection.
    m_codec.ResetReceive();
    // A failing setting shows its own box; the connection is announced all the same.
    ApplyLineSettings(m_device);
    // The port first: whoever handles the connection names the port it came on.
    Publish({state.port, PortCondition::Opened, false});
    if (m_notify)
        m_notify->PostConnected();
}

bool CControllerLink::ApplyChosenPort() {
    std::string chosen;
    {
        // The lock covers only the copy, so SetChosenPort does not wait while the port is closed
        // and the change announced.
        std::lock_guard<std::mutex> guard(m_choiceLock);
        if (!m_choiceChanged)
            return false;
        m_choiceChanged = false;
        chosen = m_chosenPort;
    }
    if (!m_device.ChoosePort(chosen))
        return false;
    m_device.Close();
    if (m_notify)
        m_notify->PostDisconnected();
    return true;
}

void CControllerLink::SetChosenPort(const std::string& chosen) {
    std::lock_guard<std::mutex> guard(m_choiceLock);
    m_chosenPort = chosen;
    m_choiceChanged = true;
}

void CControllerLink::Publish(const PortState& state) {
    // The first state goes out even if it equals the default one, since nothing has been announced
    // before it.
    if (m_portStateAnnounced && state == m_portState)
        return;
    m_portState = state;
    m_portStateAnnounced = true;
    if (m_notify)
        m_notify->PostPortState(state);
}

int CControllerLink::QueueFrame() {
    LinkMessage message = TakeFrame(m_codec);
    if (!message)
        return 0;
    // The length and the received notice are taken while the message is still owned here. After
    // the push another thread may pop and free it, and the local pointer is null.
    const int length = message[0];
    if (m_notify)
        m_notify->PostMessageReceived(LinkMessageView{message.get()});
    PushMessage(std::move(message));
    if (m_notify)
        m_notify->PostMessageQueued();
    return length;
}

void CControllerLink::PushMessage(LinkMessage m) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.push_back(std::move(m));
}

LinkMessage CControllerLink::PopMessage() {
    // An empty queue gives null at once instead of waiting; otherwise ownership passes to the
    // caller.
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_queue.empty())
        return nullptr;
    LinkMessage head = std::move(m_queue.front());
    m_queue.pop_front();
    return head;
}

std::size_t CControllerLink::QueuedCount() const {
    std::lock_guard<std::mutex> guard(m_queueLock);
    return m_queue.size();
}

int CControllerLink::SendCommand(const std::uint8_t* body, int length) {
    // The link itself does not raise this flag; until SetDetected does, commands are refused with
    // a message box.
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
