#include "DispatchWhileOpen.h"
#include "IdleDispatcher.h"
#include "LogFile.h"
#include "ShellTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <deque>
#include <new>
#include <stdexcept>

namespace {

LinkMessage MakeMessage(std::uint8_t tag) {
    LinkMessage message(new std::uint8_t[4]{3, 0, 253, tag});
    return message;
}

// A receive queue and a record of what was dispatched, with the time of each dispatch.
struct Harness {
    std::deque<LinkMessage> queue;
    std::vector<std::uint8_t> dispatched;
    std::vector<std::uint8_t> duringRun;
    std::vector<qint64> times;
    QElapsedTimer clock;
    std::function<void(std::uint8_t)> onDispatch;
    CIdleDispatcher dispatcher{
        [this] {
            if (queue.empty())
                return LinkMessage{};
            LinkMessage front = std::move(queue.front());
            queue.pop_front();
            return front;
        },
        [this](LinkMessageView message) {
            dispatched.push_back(message.At(2));
            times.push_back(clock.elapsed());
            if (onDispatch)
                onDispatch(message.At(2));
        },
        [this](LinkMessageView message) { duringRun.push_back(message.At(2)); }};

    void Receive(std::uint8_t tag) {
        queue.push_back(MakeMessage(tag));
        dispatcher.Kick();
    }
};

} // namespace

// A burst costs one pump, not one per message, so a flood cannot pile up behind the pumps.
TEST(IdleDispatch, BurstIsDispatchedInOnePassInOrderThenGoesQuiet) {
    Harness h;
    h.clock.start();
    h.Receive(1);
    h.Receive(2);
    h.Receive(3);
    ASSERT_TRUE(WaitUntil([&] { return h.dispatched.size() == 3; }));
    EXPECT_EQ(h.dispatched, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_GE(h.times[0], CIdleDispatcher::kPumpMilliseconds);
    EXPECT_LT(h.times[2] - h.times[0], CIdleDispatcher::kPumpMilliseconds);
    // The pass ends on the empty queue; then nothing is due until the link queues again, so
    // the idle loop does not wake.
    EXPECT_FALSE(h.dispatcher.IsCycleDue());
}

// Slow handlers end the pass once its time is up; the rest follow after the next pump.
TEST(IdleDispatch, APassThatRanOutOfTimeLeavesTheRestForTheNext) {
    Harness h;
    h.clock.start();
    h.onDispatch = [](std::uint8_t) {
        QElapsedTimer busy;
        busy.start();
        // Each message alone outlasts a pass, so each waits for a pass of its own, however
        // the three arrive.
        while (busy.elapsed() < CIdleDispatcher::kPassMilliseconds + 5) {
        }
    };
    for (std::uint8_t tag = 1; tag <= 3; ++tag)
        h.Receive(tag);
    ASSERT_TRUE(WaitUntil([&] { return h.dispatched.size() == 3; }));
    EXPECT_EQ(h.dispatched, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_GE(h.times[1] - h.times[0], CIdleDispatcher::kPumpMilliseconds);
    EXPECT_GE(h.times[2] - h.times[1], CIdleDispatcher::kPumpMilliseconds);
}

// A loop kept busy never comes to wait (on a slow machine a timer is always due by the time it
// looks); the messages are dispatched all the same, also those that a pass left for the next.
TEST(IdleDispatch, AnEventLoopThatNeverWaitsStillHasItsMessagesDispatched) {
    Harness h;
    h.onDispatch = [](std::uint8_t) {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < CIdleDispatcher::kPassMilliseconds + 5) {
        }
    };
    h.Receive(1);
    h.Receive(2);
    QElapsedTimer elapsed;
    elapsed.start();
    while (h.dispatched.size() < 2 && elapsed.elapsed() < 10000)
        QCoreApplication::processEvents(); // without WaitForMoreEvents: it never waits
    EXPECT_EQ(h.dispatched, (std::vector<std::uint8_t>{1, 2}));
}

TEST(IdleDispatch, WaitsWhileAModalDialogRuns) {
    Harness h;
    h.clock.start();
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    h.Receive(7);
    EXPECT_FALSE(WaitUntil([&] { return !h.dispatched.empty(); }, 500));
    dialog.hide();
    ASSERT_TRUE(WaitUntil([&] { return h.dispatched.size() == 1; }));
}

// A run's answer does not wait behind a box or menu that came up over its progress; once the
// progress has gone, messages wait for the box again.
TEST(IdleDispatch, WhileARunWaitsMessagesGoToItsDispatchWhateverIsOpenOverIt) {
    Harness h;
    h.clock.start();
    QWidget window;
    window.show();
    QDialog progress(&window);
    progress.setProperty(kDispatchWhileOpen, true);
    progress.open();
    QDialog box(&window);
    box.setModal(true);
    box.show();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeModalWidget() == &box; }));
    h.Receive(5);
    ASSERT_TRUE(WaitUntil([&] { return h.duringRun.size() == 1; }));
    progress.hide();
    h.Receive(6);
    EXPECT_FALSE(WaitUntil([&] { return !h.dispatched.empty(); }, 300));
    box.hide();
    ASSERT_TRUE(WaitUntil([&] { return h.dispatched.size() == 1; }));
    EXPECT_EQ(h.duringRun, std::vector<std::uint8_t>{5});
    EXPECT_EQ(h.dispatched, std::vector<std::uint8_t>{6});
}

// The log line comes first, then a stop box with the exception's text; dispatch goes on.
TEST(IdleDispatch, ExceptionInAHandlerIsLoggedShownAndDispatchGoesOn) {
    CBoxRecorder boxes;
    std::vector<bool> loggedBeforeBox;
    boxes.SetAnswer([&](const BoxRequest& box) {
        loggedBeforeBox.push_back(ReadLog().find("Encountered Exception: " + box.text) !=
                                  std::string::npos);
        return BoxAnswer::Ok;
    });
    Harness h;
    h.clock.start();
    h.onDispatch = [](std::uint8_t tag) {
        if (tag == 1)
            throw std::runtime_error("decoder fault");
        if (tag == 2)
            throw 2;
        if (tag == 3)
            throw std::bad_alloc();
    };
    for (std::uint8_t tag = 1; tag <= 4; ++tag)
        h.Receive(tag);
    ASSERT_TRUE(WaitUntil([&] { return h.dispatched.size() == 4; }));
    const std::vector<BoxRequest> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "decoder fault");
    EXPECT_EQ(shown[1].text, "unknown exception");
    // Running out of memory is said in words, not as the exception's name.
    EXPECT_EQ(shown[2].text, "There is not enough memory to finish the command.");
    for (const BoxRequest& box : shown) {
        EXPECT_EQ(box.icon, BoxIcon::Stop);
        EXPECT_EQ(box.buttons, BoxButtons::Ok);
        EXPECT_EQ(box.caption, kAppTitle);
    }
    EXPECT_EQ(loggedBeforeBox, (std::vector<bool>{true, true, true}));
}
