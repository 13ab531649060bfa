/*
 * Runs a worker whose hooks count their calls and checks its life cycle: idle, started, periodic
 * work, stop, end and restart. The tests steer it by waiting for work counts instead of sleeping.
 * One mutex and one condition variable serve both the tests waiting for work and an OnEnd waiting
 * for its owner, so each change wakes all waiters.
 */
#include "WorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Counts its hooks; can ask for the stop from inside OnStart, before the first wait ends.
class CountingWorker : public CWorkerThread {
public:
    // The thread must end here and not in the base destructor: by then the mutex, the condition
    // variable and the overridden hooks of this class would be gone while the worker could still
    // use them.
    ~CountingWorker() override {
        RequestStop();
        WaitStopped();
    }
    std::atomic<int> starts{0};
    std::atomic<int> works{0};
    std::atomic<int> ends{0};
    bool stopInOnStart = false;
    // When set, OnEnd waits until Serve has been called on the owner's thread, the way a
    // box raised by the worker waits for the user-interface thread.
    bool endNeedsOwner = false;

    void Serve() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_served = true;
        m_worked.notify_all();
    }

    // The count is the total since construction, not since this call. Returns false if it is not
    // reached within ten seconds, so a stuck worker fails the test instead of hanging it.
    bool WaitForWorks(int count) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_worked.wait_for(lock, std::chrono::seconds(10), [&] { return works >= count; });
    }

protected:
    void OnStart() override {
        ++starts;
        if (stopInOnStart)
            RequestStop();
    }
    // The counter is atomic, yet it is raised under the lock: otherwise the notification could
    // fall between a waiter's check and its sleep and be lost.
    void DoWork() override {
        std::lock_guard<std::mutex> guard(m_lock);
        ++works;
        m_worked.notify_all();
    }
    void OnEnd() override {
        if (endNeedsOwner) {
            // The flag stays set, so a Serve that comes before this wait still counts.
            std::unique_lock<std::mutex> lock(m_lock);
            m_worked.wait(lock, [this] { return m_served; });
        }
        ++ends;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_worked;
    bool m_served = false;
};

} // namespace

TEST(WorkerThreadTest, NeverStartedIsIdleAndWaitReturnsAtOnce) {
    CountingWorker worker;
    EXPECT_FALSE(worker.IsRunning());
    worker.WaitStopped();
    // The hook fails the test if it is called even once.
    worker.WaitStopped([] { FAIL() << "no worker runs, nothing to wait for"; });
    EXPECT_EQ(worker.starts, 0);
}

// OnStart asks for the stop itself, so the request is in place before the first 20 ms period can
// end. DoWork is then skipped, but OnEnd still runs.
TEST(WorkerThreadTest, StopBeforeTheFirstPeriodRunsStartAndEndOnly) {
    CountingWorker worker;
    worker.stopInOnStart = true;
    ASSERT_TRUE(worker.Start(20));
    worker.WaitStopped();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.starts, 1);
    EXPECT_EQ(worker.works, 0);
    EXPECT_EQ(worker.ends, 1);
}

TEST(WorkerThreadTest, StartOnARunningWorkerChangesNothing) {
    CountingWorker worker;
    ASSERT_TRUE(worker.Start(10));
    ASSERT_TRUE(worker.WaitForWorks(1));
    EXPECT_TRUE(worker.Start(5000));
    EXPECT_EQ(worker.Period(), 10u);
    // A second thread would have run OnStart again; the old period keeps DoWork coming.
    ASSERT_TRUE(worker.WaitForWorks(worker.works + 2));
    EXPECT_EQ(worker.starts, 1);
    worker.RequestStop();
    worker.WaitStopped();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.ends, 1);
}

TEST(WorkerThreadTest, RestartsAfterItHasEnded) {
    CountingWorker worker;
    ASSERT_TRUE(worker.Start(10));
    ASSERT_TRUE(worker.WaitForWorks(1));
    worker.RequestStop();
    worker.WaitStopped();
    // Read after the worker has stopped, so the number is final. The counters go on across runs,
    // and reaching one more proves that the second run did work.
    const int before = worker.works;
    ASSERT_TRUE(worker.Start(10));
    EXPECT_TRUE(worker.IsRunning());
    ASSERT_TRUE(worker.WaitForWorks(before + 1));
    worker.RequestStop();
    worker.WaitStopped();
    EXPECT_EQ(worker.starts, 2);
    EXPECT_EQ(worker.ends, 2);
}

TEST(WorkerThreadTest, WaitingWithAHookLetsTheOwnerServeAnEndingWorker) {
    CountingWorker worker;
    worker.endNeedsOwner = true;
    ASSERT_TRUE(worker.Start(10));
    ASSERT_TRUE(worker.WaitForWorks(1));
    worker.RequestStop();
    // OnEnd blocks until Serve is called, so a wait without the hook would never return here.
    worker.WaitStopped([&] { worker.Serve(); }, 1);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.ends, 1);
}
