// The device's lock against the keystroke log's: no lock is held while the other is taken.

#include "LogProbe.h"
#include "ScriptedPort.h"
#include "UsbDevice.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

// A port whose open is refused and leaves a line for the log, as a refused permission does.
class RefusingPort : public CScriptedPort {
public:
    static constexpr const char* kLine = "Cannot open the Zone Controller port /dev/zc: refused";
    FT_STATUS Open() override {
        m_line = kLine;
        opened = true;
        return FT_DEVICE_NOT_OPENED;
    }
    std::string TakeLogLine() override { return std::exchange(m_line, std::string()); }
    std::atomic<bool> opened{false};

private:
    std::string m_line;
};

} // namespace

// The log is held by this thread while another opens the device: the opener can write the
// port's line only once the log is free, and the device's lock must be free while it waits.
TEST(UsbDeviceLockTest, APortsLogLineIsWrittenOnceWithTheDeviceLockReleased) {
    auto owned = std::make_unique<RefusingPort>();
    RefusingPort* port = owned.get();
    CUsbDevice device(std::move(owned));
    bool deviceFreeWhileLogging = false;
    {
        std::unique_lock<std::recursive_mutex> log(g_logFile.m_lock);
        std::thread opener([&device] { EXPECT_FALSE(device.Open()); });
        while (!port->opened)
            std::this_thread::yield();
        auto probe = std::async(std::launch::async, [&device] { return device.IsOpen(); });
        deviceFreeWhileLogging =
            probe.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
        log.unlock();
        opener.join();
        EXPECT_FALSE(probe.get());
    }
    EXPECT_TRUE(deviceFreeWhileLogging);
    EXPECT_TRUE(LogContains(RefusingPort::kLine));
    EXPECT_TRUE(port->TakeLogLine().empty());
}
