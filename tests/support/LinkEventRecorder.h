#pragma once

#include "LinkNotify.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Records the link's notifications, as the main window would receive them, each with a
// stamp taken when it arrives (a step count of a scripted port, for instance). With
// detectFollows set it also plays the main window's part and sets the link's detected flag.
class CLinkEventRecorder : public CLinkNotify {
public:
    enum class Event { Connected, Disconnected, MessageQueued };
    struct Entry {
        Event event;
        long stamp;
    };
    using Duration = std::chrono::milliseconds;

    void SetStamp(std::function<long()> stamp);
    // Called with 1 on connected and 0 on disconnected (for instance CControllerLink::SetDetected).
    void SetDetectHook(std::function<void(int)> hook);

    void PostConnected() override;
    void PostDisconnected() override;
    void PostMessageQueued() override;
    void PostPortState(const PortState& state) override;

    int Count(Event event) const;
    std::vector<Entry> Entries() const;
    // Waits until at least count notifications of the kind have arrived.
    bool WaitFor(Event event, int count, Duration timeout = Duration(10000)) const;
    // The port states announced, oldest first; waits until the last one is this state.
    std::vector<PortState> PortStates() const;
    bool WaitForPortState(const PortState& state, Duration timeout = Duration(10000)) const;

private:
    void Record(Event event);

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    std::vector<PortState> m_portStates;
    std::function<long()> m_stamp;
    std::function<void(int)> m_detect;
};
