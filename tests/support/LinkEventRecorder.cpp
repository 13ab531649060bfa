/*
 * Keeps the link's notifications in two lists, one of events with stamps and one of port states,
 * both guarded by one mutex. Every addition wakes the waiting calls, which search the lists again
 * from the start. Set the stamp and the hook before the link runs, as entries already recorded
 * keep the stamp they got.
 */
#include "LinkEventRecorder.h"

void CLinkEventRecorder::SetStamp(std::function<long()> stamp) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stamp = std::move(stamp);
}

void CLinkEventRecorder::SetDetectHook(std::function<void(int)> hook) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_detect = std::move(hook);
}

void CLinkEventRecorder::PostConnected() {
    Record(Event::Connected);
}

void CLinkEventRecorder::PostDisconnected() {
    Record(Event::Disconnected);
}

void CLinkEventRecorder::PostMessageQueued() {
    Record(Event::MessageQueued);
}

void CLinkEventRecorder::Record(Event event) {
    // The hook is copied and called with the lock released, so it may use this recorder. It runs
    // before the entry is stored, so a test woken by WaitFor finds its effect already in place.
    std::function<void(int)> detect;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        detect = m_detect;
    }
    if (detect && event != Event::MessageQueued)
        detect(event == Event::Connected ? 1 : 0);
    std::lock_guard<std::mutex> guard(m_lock);
    // The stamp function runs under the lock and must not call back into this recorder; without
    // one the stamp is 0.
    m_entries.push_back({event, m_stamp ? m_stamp() : 0});
    m_changed.notify_all();
}

int CLinkEventRecorder::Count(Event event) const {
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    for (const Entry& entry : m_entries)
        count += entry.event == event ? 1 : 0;
    return count;
}

std::vector<CLinkEventRecorder::Entry> CLinkEventRecorder::Entries() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries;
}

bool CLinkEventRecorder::WaitFor(Event event, int count, Duration timeout) const {
    std::unique_lock<std::mutex> lock(m_lock);
    // Counts from the first entry on, so events that arrived before the call satisfy it at once.
    return m_changed.wait_for(lock, timeout, [&] {
        int seen = 0;
        for (const Entry& entry : m_entries)
            seen += entry.event == event ? 1 : 0;
        return seen >= count;
    });
}

void CLinkEventRecorder::PostPortState(const PortState& state) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_portStates.push_back(state);
    m_changed.notify_all();
}

std::vector<PortState> CLinkEventRecorder::PortStates() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_portStates;
}

bool CLinkEventRecorder::WaitForPortState(const PortState& state, Duration timeout) const {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(
        lock, timeout, [&] { return !m_portStates.empty() && m_portStates.back() == state; });
}
