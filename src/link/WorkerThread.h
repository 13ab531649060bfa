#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A background thread that runs OnStart once, then DoWork once per period until a stop is
// requested, then OnEnd. The wake event is never signalled, so every wait lasts one full
// period and a stop is seen at the latest one period after RequestStop.
class CWorkerThread {
public:
    CWorkerThread();
    virtual ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts the worker with the given period. On a running worker nothing changes (not
    // even the period) and the result is true. False when no thread could be created.
    bool Start(unsigned periodMs);
    // Asks the worker to stop after its current wait; callable from any thread.
    virtual void RequestStop();
    bool IsRunning() const;
    // Blocks until no worker runs; returns at once when none was started.
    void WaitStopped();
    // Waits the same way, calling whileWaiting every sliceMs until the worker has ended. A
    // user-interface thread passes the function that serves its pending events, so that a
    // box the worker raises meanwhile (a failing read) can still be shown and answered.
    void WaitStopped(const std::function<void()>& whileWaiting, unsigned sliceMs = 20);
    unsigned Period() const { return m_periodMs; }

protected:
    virtual void OnStart() {}
    virtual void DoWork() = 0;
    virtual void OnEnd() {}

private:
    void ThreadMain();
    void SetRunning(int value);
    void SetStopped(bool value);

    // Nothing notifies it; the loop's timed wait is all it is for.
    std::mutex m_wakeLock;
    std::condition_variable m_wakeEvent;
    // Manual-reset "stopped" event: signalled while no worker runs.
    mutable std::mutex m_stoppedLock;
    std::condition_variable m_stoppedEvent;
    bool m_stopped = true;
    mutable std::mutex m_runningLock;
    unsigned m_periodMs = 0;
    std::atomic<int> m_stopRequested{1};
    int m_running = 0;
    std::thread m_thread;
};
