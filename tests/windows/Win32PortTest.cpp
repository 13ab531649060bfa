/*
 * Checks the serial port layer from its error tables up to a real exchange with a simulated
 * controller. The status tests are pure mappings. The discovery tests steer Open through the
 * environment variable named by kPortVariable and expect it to fail, while the MappedComPort tests
 * need a working port and are skipped without one. The variable belongs to the whole process, so a
 * test that names a port in it must empty it again, or later tests would try that port.
 */
#include "Win32Port.h"
#include "FrameCodec.h"
#include "PortDiscovery.h"
#include "ProtocolCodes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

TEST(Win32PortStatus, EachWindowsErrorMapsToTheNearestDeviceStatus) {
    const struct {
        unsigned long code;
        FT_STATUS status;
    } cases[] = {
        {ERROR_SUCCESS, FT_OK},
        {ERROR_FILE_NOT_FOUND, FT_DEVICE_NOT_FOUND},
        {ERROR_ACCESS_DENIED, FT_DEVICE_NOT_OPENED},
        {ERROR_SHARING_VIOLATION, FT_DEVICE_NOT_OPENED},
        {ERROR_GEN_FAILURE, FT_IO_ERROR},
        {ERROR_DEVICE_NOT_CONNECTED, FT_IO_ERROR},
        {ERROR_INVALID_HANDLE, FT_INVALID_HANDLE},
        {ERROR_INVALID_PARAMETER, FT_INVALID_PARAMETER},
        {ERROR_NOT_ENOUGH_MEMORY, FT_INSUFFICIENT_RESOURCES},
        {ERROR_NOT_SUPPORTED, FT_NOT_SUPPORTED},
        {ERROR_DISK_FULL, FT_OTHER_ERROR},
    };
    // The loop goes on after a mismatch, so the code is printed to tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(StatusFromWindowsError(c.code), c.status) << c.code;
}

// The pane needs finer reasons than the device status: ERROR_GEN_FAILURE, an I/O error in the
// table above, counts here as a port that vanished.
TEST(Win32PortStatus, EachOpenFailureTellsThePaneWhy) {
    const struct {
        unsigned long code;
        PortCondition condition;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, PortCondition::NoConverter},
        {ERROR_DEV_NOT_EXIST, PortCondition::NoConverter},
        // Another program has the port: COM ports are not shared.
        {ERROR_ACCESS_DENIED, PortCondition::Busy},
        {ERROR_SHARING_VIOLATION, PortCondition::Busy},
        {ERROR_NOT_SUPPORTED, PortCondition::NotATerminal},
        {ERROR_GEN_FAILURE, PortCondition::Vanished},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConditionFromWindowsError(c.code), c.condition) << c.code;
}

// Windows opens COM10 and above only with the device prefix, so COM5 gets it too for one uniform
// rule. A name that already has the prefix must not get a second one.
TEST(Win32PortStatus, PortNamesBecomeDevicePaths) {
    EXPECT_EQ(ComDevicePath("COM5"), "\\\\.\\COM5");
    EXPECT_EQ(ComDevicePath("COM12"), "\\\\.\\COM12");
    EXPECT_EQ(ComDevicePath("\\\\.\\COM3"), "\\\\.\\COM3");
}

// Wine lists no FTDI converter: the search answers with nothing, and Open says no device.
TEST(Win32PortDiscovery, NoFtdiPortGivesAnEmptyListAndDeviceNotFound) {
    ::_putenv_s(kPortVariable, "");
    EXPECT_TRUE(FirstSystemFtdiPort().empty());
    CWin32Port port;
    EXPECT_EQ(port.Open(), FT_DEVICE_NOT_FOUND);
    // With no port found there was no path to try, so the path stays empty.
    EXPECT_EQ(port.PortPath(), "");
}

TEST(Win32PortDiscovery, ANamedPortThatIsNotThereIsNotFound) {
    ::_putenv_s(kPortVariable, "COM199");
    CWin32Port port;
    EXPECT_EQ(port.Open(), FT_DEVICE_NOT_FOUND);
    // Unlike a search that finds nothing, a named port leaves its device path behind after the
    // failed Open, so the user can be told which port was tried.
    EXPECT_EQ(port.PortPath(), "\\\\.\\COM199");
    EXPECT_EQ(port.LastOpen(), (PortState{"\\\\.\\COM199", PortCondition::NoConverter, false}));
    ::_putenv_s(kPortVariable, "");
}

TEST(Win32PortDiscovery, TheChosenPortIsTriedUnlessThePortVariableNamesAnother) {
    ::_putenv_s(kPortVariable, "");
    CWin32Port port;
    EXPECT_FALSE(port.ChoosePort("COM198"));
    // Both calls to Open fail with the same status, so the path is what shows which port was
    // tried. The second call uses the same object, which proves that the variable is read again at
    // every Open and wins over the earlier choice.
    EXPECT_EQ(port.Open(), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(port.PortPath(), "\\\\.\\COM198");
    ::_putenv_s(kPortVariable, "COM199");
    EXPECT_EQ(port.Open(), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(port.PortPath(), "\\\\.\\COM199");
    ::_putenv_s(kPortVariable, "");
}

// The port was never opened, so every call has to answer with a status of its own. TearDown below
// relies on this for Close, since it also runs when SetUp skipped or failed before the port was
// open.
TEST(Win32PortDiscovery, CallsOnAClosedPortReportAnInvalidHandle) {
    CWin32Port port;
    std::uint8_t byte = 0;
    std::uint32_t count = 0, tx = 0, events = 0;
    EXPECT_EQ(port.Read(&byte, 1, &count), FT_INVALID_HANDLE);
    EXPECT_EQ(port.Write(&byte, 1, &count), FT_INVALID_HANDLE);
    EXPECT_EQ(port.SetBaudRate(19200), FT_INVALID_HANDLE);
    EXPECT_EQ(port.GetStatus(&count, &tx, &events), FT_INVALID_HANDLE);
    EXPECT_EQ(port.Close(), FT_INVALID_HANDLE);
}

// Over a COM port that the test runner maps to zcsim's pseudo-terminal (with-zcsim-com.sh).
class MappedComPort : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("PXC_TEST_COM_PORT");
        if (!name || !*name)
            GTEST_SKIP() << "no COM port mapped to a simulated Zone Controller";
        ::_putenv_s(kPortVariable, name);
        // Open comes first because the settings that follow need a valid handle. A failed
        // assertion here keeps the test body from running.
        ASSERT_EQ(port.Open(), FT_OK);
        ASSERT_EQ(port.SetBaudRate(19200), FT_OK);
        ASSERT_EQ(port.SetDataCharacteristics(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE), FT_OK);
        ASSERT_EQ(port.SetFlowControl(FT_FLOW_NONE, 0x11, 0x13), FT_OK);
    }
    void TearDown() override {
        port.Close();
        ::_putenv_s(kPortVariable, "");
    }

    CWin32Port port;
};

TEST_F(MappedComPort, AReadWithNothingQueuedReturnsAtOnce) {
    std::uint8_t buffer[16];
    // The starting value of 99 makes sure that the 0 checked below was stored by Read.
    std::uint32_t got = 99;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Read(buffer, sizeof buffer, &got), FT_OK);
    EXPECT_EQ(got, 0u);
    // Far below a polling period: the read does not wait for bytes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(MappedComPort, TheFirmwareQueryIsAnsweredThroughThePort) {
    FrameCodec codec;
    const std::uint8_t body[] = {BODY_HEADER_0, BODY_HEADER_1, MSG_TYPE_QUERY, QRY_CODE_VERS};
    // The frame is built in the codec's own m_txBuffer and its length is returned. The check that
    // follows keeps a length of zero or less from being cast to a huge unsigned count.
    const int length = codec.EncodeFrame(body, sizeof body);
    ASSERT_GT(length, 0);
    std::uint32_t written = 0;
    ASSERT_EQ(port.Write(codec.m_txBuffer, static_cast<std::uint32_t>(length), &written), FT_OK);
    EXPECT_EQ(written, static_cast<std::uint32_t>(length));
    // The answer is a versions response (type 6, code 1) within a few seconds of wire time.
    std::vector<std::uint8_t> answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        std::uint32_t queued = 0, tx = 0, events = 0;
        ASSERT_EQ(port.GetStatus(&queued, &tx, &events), FT_OK);
        // Reading no more than the queued count keeps the loop from asking for bytes that have not
        // come. The codec keeps its state between calls, so a frame may be spread over several
        // rounds.
        for (std::uint32_t i = 0; i < queued; ++i) {
            std::uint8_t byte = 0;
            std::uint32_t got = 0;
            ASSERT_EQ(port.Read(&byte, 1, &got), FT_OK);
            // The body is copied out as soon as a valid frame is complete, because the codec goes
            // on decoding the rest of the queue. If one round holds two valid frames, the later
            // one is kept.
            if (got == 1 && codec.DecodeRawByte(byte) && codec.m_frameValid)
                answer.assign(codec.m_rxBuffer, codec.m_rxBuffer + codec.m_bodyCount);
        }
        if (!answer.empty())
            break;
        // At 19200 baud with 10 bits a byte, about 38 bytes can arrive during this pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A timeout also ends here, with an empty answer. The assertion must stop the test before the
    // fixed positions are read; they are the same ones that hold type and code in the query.
    ASSERT_GE(answer.size(), 5u);
    EXPECT_EQ(answer[2], MSG_TYPE_QUERY);
    EXPECT_EQ(answer[3], QRY_CODE_VERS);
}

} // namespace
