/*
 * Checks how FT_STATUS values are named and how errno values map onto them, then drives CUsbDevice
 * over scripted ports to see what each failure leaves behind. A reported failure shows one box and
 * writes one log line with the same text, while the silent cases show no box. The box recorder is
 * created before the device calls, so that it captures the boxes they raise.
 */
#include "UsbDevice.h"
#include "BoxRecorder.h"
#include "FtStatus.h"
#include "LogProbe.h"
#include "MessageBox.h"
#include "ScriptedPort.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A port whose every call fails with one status.
class FailingPort : public CScriptedPort {
public:
    explicit FailingPort(FT_STATUS status) : m_status(status) {}
    // Reports 3 bytes alongside the failing status, a count that differs from both 0 and the 5
    // requested, so the test can tell which one the device returns. Open is not overridden and
    // still succeeds.
    FT_STATUS Write(const std::uint8_t*, std::uint32_t, std::uint32_t* written) override {
        *written = 3;
        return m_status;
    }

private:
    FT_STATUS m_status;
};

} // namespace

// FT_OK gets the fallback text as well, since success has no entry among the names. The values 19
// and 0xFFFFFFFF check that a number past the table is caught before it is used to look up a name.
TEST(FtStatusTest, NamesEveryStatusAndFallsBackOutsideTheTable) {
    const struct {
        FT_STATUS status;
        const char* name;
    } cases[] = {
        {FT_INVALID_HANDLE, "FT_INVALID_HANDLE"},
        {FT_DEVICE_NOT_FOUND, "FT_DEVICE_NOT_FOUND"},
        {FT_IO_ERROR, "FT_IO_ERROR"},
        {FT_INVALID_BAUD_RATE, "FT_INVALID_BAUD_RATE"},
        {FT_DEVICE_NOT_OPENED_FOR_ERASE, "FT_DEVICE_NOT_OPENED_FOR_ERASE"},
        {FT_EEPROM_NOT_PROGRAMMED, "FT_EEPROM_NOT_PROGRAMMED"},
        {FT_OTHER_ERROR, "FT_OTHER_ERROR"},
        {FT_OK, "Unknown FT_STATUS enum."},
        {19, "Unknown FT_STATUS enum."},
        {0xFFFFFFFFu, "Unknown FT_STATUS enum."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(StatusName(c.status), c.name) << c.status;
}

// Several errno values may share one status, as EACCES and EBUSY do. EXDEV stands for the errors
// without a status of their own, which end as FT_OTHER_ERROR.
TEST(FtStatusTest, MapsErrnoToTheNearestStatus) {
    const struct {
        int error;
        FT_STATUS status;
    } cases[] = {
        {0, FT_OK},
        {ENOENT, FT_DEVICE_NOT_FOUND},
        {ENODEV, FT_DEVICE_NOT_FOUND},
        {EACCES, FT_DEVICE_NOT_OPENED},
        {EBUSY, FT_DEVICE_NOT_OPENED},
        {EIO, FT_IO_ERROR},
        {EBADF, FT_INVALID_HANDLE},
        {EINVAL, FT_INVALID_PARAMETER},
        {ENOTTY, FT_NOT_SUPPORTED},
        {ENOMEM, FT_INSUFFICIENT_RESOURCES},
        {EXDEV, FT_OTHER_ERROR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusFromErrno(c.error), c.status) << c.error;
}

// Silence comes from success or from the third argument; the return value still tells the two
// apart.
TEST(UsbDeviceTest, ReportStatusIsSilentForSuccessAndWhenAskedTo) {
    CBoxRecorder boxes;
    EXPECT_TRUE(CUsbDevice::ReportStatus("Read", FT_OK, false));
    EXPECT_FALSE(CUsbDevice::ReportStatus("Open", FT_DEVICE_NOT_FOUND, true));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(UsbDeviceTest, ReportStatusLogsAndShowsTheFailureWithoutIcon) {
    CBoxRecorder boxes;
    EXPECT_FALSE(CUsbDevice::ReportStatus("SetBaudRate", 19, false));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "USB function SetBaudRate failed: Unknown FT_STATUS enum.");
    EXPECT_EQ(boxes.Boxes()[0].icon, BoxIcon::None);
    EXPECT_EQ(boxes.Boxes()[0].buttons, BoxButtons::Ok);
    EXPECT_TRUE(LogContains("USB function SetBaudRate failed: Unknown FT_STATUS enum."));
}

TEST(UsbDeviceTest, CloseWithoutHandleAndOpenWithoutDeviceFailSilently) {
    CBoxRecorder boxes;
    auto port = std::make_unique<CScriptedPort>();
    port->Unplug();
    CUsbDevice device(std::move(port));
    EXPECT_FALSE(device.Close());
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.IsOpen());
    // The counters start at 9, so a sum of 0 proves that GetStatus clears all three even when it
    // fails.
    std::uint32_t rx = 9, tx = 9, events = 9;
    EXPECT_FALSE(device.GetStatus(&rx, &tx, &events));
    EXPECT_EQ(rx + tx + events, 0u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(UsbDeviceTest, FailedWriteShowsItsNameAndReturnsTheReportedCount) {
    CBoxRecorder boxes;
    CUsbDevice device(std::make_unique<FailingPort>(FT_IO_ERROR));
    ASSERT_TRUE(device.Open());
    const std::uint8_t bytes[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(device.Write(bytes, 5), 3u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "USB function Write failed: FT_IO_ERROR");
    EXPECT_TRUE(LogContains("USB function Write failed: FT_IO_ERROR"));
}

// The device is never opened, so each call fails by itself and the boxes appear in call order.
TEST(UsbDeviceTest, OperationsOnAClosedDeviceReportAnInvalidHandle) {
    CBoxRecorder boxes;
    CUsbDevice device(std::make_unique<CScriptedPort>());
    std::uint8_t byte = 0;
    EXPECT_EQ(device.Read(&byte, 1), 0u);
    EXPECT_FALSE(device.SetBaudRate(19200));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "USB function Read failed: FT_INVALID_HANDLE");
    EXPECT_EQ(boxes.Boxes()[1].text, "USB function SetBaudRate failed: FT_INVALID_HANDLE");
}

TEST(UsbDeviceTest, CloseReleasesTheHandleOnce) {
    auto owned = std::make_unique<CScriptedPort>();
    // The raw pointer is taken before ownership moves to the device. It can still be asked after
    // Close because the device keeps the port object and closes just its handle.
    CScriptedPort* port = owned.get();
    CUsbDevice device(std::move(owned));
    ASSERT_TRUE(device.Open());
    EXPECT_TRUE(device.Close());
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(port->IsOpen());
    EXPECT_FALSE(device.Close());
}
