/*
 * Runs a derived class's hooks on a background thread and lets other threads start it, ask it to
 * stop and wait for its end. Two flags under separate locks describe the run: one answers
 * IsRunning, the other releases waiters. RequestStop and then WaitStopped belong before
 * destruction, because the destructor joins without requesting a stop.
 */
#include "WorkerThread.h"

#include <system_error>

CWorkerThread::CWorkerThread() = default;

CWorkerThread::~CWorkerThread() {
    if (m_thread.joinable())
        m_thread.join();
}

bool CWorkerThread::Start(unsigned periodMs) {
    if (IsRunning())
        return true;
    // A worker that has ended may still be returning from its thread function.
    if (m_thread.joinable())
        m_thread.join();
    // The join above also keeps the old run's SetStopped(true) from landing after this run's
    // SetStopped(false). All state is set before the thread exists, so the loop starts with the
    // new period and a cleared stop request.
    SetRunning(1);
    m_stopRequested.store(0);
    m_periodMs = periodMs;
    SetStopped(false);
    try {
        m_thread = std::thread(&CWorkerThread::ThreadMain, this);
    } catch (const std::system_error&) {
        SetRunning(0);
        SetStopped(true);
        return false;
    }
    return true;
}

void CWorkerThread::RequestStop() {
    m_stopRequested.store(1);
}

bool CWorkerThread::IsRunning() const {
    std::lock_guard<std::mutex> guard(m_runningLock);
    return m_running != 0;
}

void CWorkerThread::SetRunning(int value) {
    std::lock_guard<std::mutex> guard(m_runningLock);
    m_running = value;
}

void CWorkerThread::SetStopped(bool value) {
    // Notified under the lock: a waiter may destroy the object as soon as it wakes.
    std::lock_guard<std::mutex> guard(m_stoppedLock);
    m_stopped = value;
    if (value)
        m_stoppedEvent.notify_all();
}

void CWorkerThread::WaitStopped() {
    std::unique_lock<std::mutex> lock(m_stoppedLock);
    m_stoppedEvent.wait(lock, [this] { return m_stopped; });
}

void CWorkerThread::WaitStopped(const std::function<void()>& whileWaiting, unsigned sliceMs) {
    const auto slice = std::chrono::milliseconds(sliceMs);
    std::unique_lock<std::mutex> lock(m_stoppedLock);
    while (!m_stoppedEvent.wait_for(lock, slice, [this] { return m_stopped; })) {
        // The worker needs this lock to set m_stopped, so holding it during the callback would
        // delay its end.
        lock.unlock();
        if (whileWaiting)
            whileWaiting();
        lock.lock();
    }
}

void CWorkerThread::ThreadMain() {
    OnStart();
    const auto period = std::chrono::milliseconds(m_periodMs);
    while (m_stopRequested.load() == 0) {
        {
            const auto deadline = std::chrono::steady_clock::now() + period;
            std::unique_lock<std::mutex> lock(m_wakeLock);
            // The constant false predicate sends spurious wakeups back to waiting for the
            // deadline.
            m_wakeEvent.wait_until(lock, deadline, [] { return false; });
        }
        // A stop requested during the wait ends the loop without another DoWork.
        if (m_stopRequested.load() != 0)
            break;
        DoWork();
    }
    OnEnd();
    // Cleared before waiters are released, so a thread returning from WaitStopped does not find
    // this run still marked as running.
    SetRunning(0);
    SetStopped(true);
}
