/*
 * Tests how serial ports are found, ordered, chosen, opened and described to the user. Discovery
 * runs on an imitation of the sysfs tree that AddTerminal builds in a TempFolder, so its results
 * do not depend on the converters plugged into the machine. Opening runs mostly on a
 * pseudo-terminal whose slave path reaches CTermiosPort through the environment variable
 * kPortVariable. That variable is shared by the whole process, so the tests that change it use the
 * PortVariableTest fixture, which puts it back. Name checks, instance ids and advice texts are
 * pure functions and are run from tables.
 */
#include "PortDiscovery.h"
#include "LogProbe.h"
#include "TermiosPort.h"
#include "UsbDevice.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A throw-away folder; removed with everything in it.
class TempFolder {
public:
    // mkdtemp writes the unique name over the six X in place, so the template has to be a writable
    // array and not a string literal. The result points into that array and is copied into m_path
    // before the array goes out of scope.
    TempFolder() {
        char name[] = "/tmp/pxc-link-test-XXXXXX";
        m_path = ::mkdtemp(name);
    }
    // remove_all deletes symbolic links themselves and does not follow them, so a link to a device
    // outside the folder leaves that device alone.
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Keeps PXCCONFIG_PORT as the test found it.
class PortVariableTest : public ::testing::Test {
protected:
    // The value is copied into a string because the pointer from getenv may no longer hold once
    // the test calls setenv.
    void SetUp() override {
        const char* value = std::getenv(kPortVariable);
        m_had = value != nullptr;
        m_saved = value ? value : "";
    }
    // GoogleTest runs this even after a failed ASSERT in the test body, so a changed variable does
    // not leak into the next test.
    void TearDown() override {
        if (m_had)
            ::setenv(kPortVariable, m_saved.c_str(), 1);
        else
            ::unsetenv(kPortVariable);
    }

private:
    // Tells a variable that was unset from one that was set to an empty string; m_saved is empty
    // in both cases.
    bool m_had = false;
    std::string m_saved;
};

// Lays out /sys/class/tty/<name>/device -> a device below a USB device with vendor id (none
// for a terminal that is not on USB), product id and serial number.
void AddTerminal(const fs::path& root, const std::string& name, const std::string& vendor,
                 const std::string& product = "", const std::string& serial = "") {
    // The ids lie two folders above the one the device link leads to, so the code under test has
    // to climb to find them. For ttyUSB2 the link leads to devices/usb-ttyUSB2/1-1:1.0/ttyUSB2,
    // while idVendor is in devices/usb-ttyUSB2.
    const fs::path usb = root / "devices" / ("usb-" + name);
    const fs::path port = usb / "1-1:1.0" / name;
    fs::create_directories(port);
    // An empty argument writes no file at all, which is different from an empty file. The values
    // end in a newline as in the real sysfs, so the reader has to strip it to get 0403.
    if (!vendor.empty())
        std::ofstream(usb / "idVendor") << vendor << "\n";
    if (!product.empty())
        std::ofstream(usb / "idProduct") << product << "\n";
    if (!serial.empty())
        std::ofstream(usb / "serial") << serial << "\n";
    fs::create_directories(root / "class" / "tty" / name);
    // The folder that holds the link must exist first. The link's target is an absolute path
    // because the root is one, so it resolves from any working directory.
    fs::create_directory_symlink(port, root / "class" / "tty" / name / "device");
}

// A pseudo-terminal pair: the test keeps the master, the port opens the slave.
struct Pty {
    // The slave can be opened only after grantpt and unlockpt. ptsname returns a buffer that a
    // later call may overwrite, so the name is copied into a string; this matters where a test
    // makes two pairs.
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        slave = ::ptsname(master);
    }
    // A test may close the master itself to cause a hang-up; it then sets master to -1 so that the
    // descriptor is not closed twice.
    ~Pty() {
        if (master >= 0)
            ::close(master);
    }
    int master = -1;
    std::string slave;
};

} // namespace

TEST(PortDiscoveryTest, OrdersNamesWithTheirNumbers) {
    // Compared as plain text, ttyUSB10 would come first because the character 1 sorts before 2;
    // the digits have to be compared as the numbers 2 and 10.
    EXPECT_TRUE(PortNameLess("ttyUSB2", "ttyUSB10"));
    EXPECT_FALSE(PortNameLess("ttyUSB10", "ttyUSB2"));
    // The text before the number decides first: ACM sorts before USB although 9 is greater than 0.
    EXPECT_TRUE(PortNameLess("ttyACM9", "ttyUSB0"));
    EXPECT_TRUE(PortNameLess("ttyUSB", "ttyUSB0"));
    // Equal names must give false both ways, as sorting needs a strict order.
    EXPECT_FALSE(PortNameLess("ttyUSB1", "ttyUSB1"));
}

TEST(PortDiscoveryTest, FindsOnlyFtdiTerminalsLowestNameFirst) {
    TempFolder root;
    AddTerminal(root.Path(), "ttyUSB10", "0403");
    AddTerminal(root.Path(), "ttyUSB2", "0403");
    // The lowest number of all, but with another vendor id, so it must not appear in the result.
    AddTerminal(root.Path(), "ttyUSB0", "067b");
    AddTerminal(root.Path(), "ttyS0", "");
    // The second argument is only put before the names here: the test creates no nodes under /dev,
    // and the result must be the same without them.
    const std::vector<std::string> ports =
        FindFtdiPorts((root.Path() / "class" / "tty").string(), "/dev");
    EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyUSB2", "/dev/ttyUSB10"}));
}

TEST(PortDiscoveryTest, NoSysfsFolderFindsNothing) {
    // A folder that does not exist gives an empty list and not an exception.
    EXPECT_TRUE(FindFtdiPorts("/nonexistent/class/tty").empty());
    EXPECT_TRUE(ListSerialPorts("/nonexistent/class/tty").empty());
}

TEST(PortDiscoveryTest, ListsEveryUsbConverterFtdiFirstWithItsNames) {
    TempFolder root;
    const fs::path dev = root.Path() / "dev";
    const fs::path byId = root.Path() / "by-id";
    fs::create_directories(dev);
    fs::create_directories(byId);
    AddTerminal(root.Path(), "ttyUSB10", "0403", "6001", "A10");
    AddTerminal(root.Path(), "ttyUSB2", "0403", "6015", "B2");
    AddTerminal(root.Path(), "ttyUSB0", "067b", "2303");
    AddTerminal(root.Path(), "ttyACM0", "2341", "0043", "754");
    AddTerminal(root.Path(), "ttyS0", "");
    // Plain empty files are enough as device nodes here. ttyACM0 gets none, which makes it the
    // listed port that cannot be opened, and ttyS0 gets one to show that a node alone does not get
    // a terminal listed.
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyS0"})
        std::ofstream(dev / name) << "";
    fs::create_symlink(dev / "ttyUSB10", byId / "usb-FTDI_FT232R_USB_UART_A10-if00-port0");
    // A link whose target is missing must be passed over without spoiling the names of the other
    // ports.
    fs::create_symlink(dev / "gone", byId / "usb-FTDI_old-if00-port0");

    const std::vector<SerialPortInfo> ports =
        ListSerialPorts((root.Path() / "class" / "tty").string(), dev.string(), byId.string());
    const auto device = [&](const char* name) { return (dev / name).string(); };
    // The last two values of each row are ftdi and accessible. The FTDI ports come first, 2 before
    // 10, and then the others by name, so ttyACM0 stands before ttyUSB0. ttyUSB2 has no link in
    // the by-id folder and so keeps that name empty.
    const std::vector<SerialPortInfo> expected = {
        {device("ttyUSB2"), "", "0403", "6015", "B2", true, true},
        {device("ttyUSB10"), (byId / "usb-FTDI_FT232R_USB_UART_A10-if00-port0").string(), "0403",
         "6001", "A10", true, true},
        // No device node: nobody may open it.
        {device("ttyACM0"), "", "2341", "0043", "754", false, false},
        {device("ttyUSB0"), "", "067b", "2303", "", false, true},
    };
    EXPECT_EQ(ports, expected);
}

TEST(PortDiscoveryTest, ListedPortsThisUserMayNotOpenAreMarked) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    TempFolder root;
    const fs::path dev = root.Path() / "dev";
    fs::create_directories(dev);
    AddTerminal(root.Path(), "ttyUSB0", "0403", "6001");
    std::ofstream(dev / "ttyUSB0") << "";
    // Reading alone is not enough: a port counts as accessible only if this user may write to it
    // as well.
    fs::permissions(dev / "ttyUSB0", fs::perms::owner_read);
    const std::vector<SerialPortInfo> ports =
        ListSerialPorts((root.Path() / "class" / "tty").string(), dev.string(), "/nonexistent");
    // An ASSERT, because indexing an empty vector in the next line would be undefined.
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_FALSE(ports[0].accessible);
}

TEST_F(PortVariableTest, ThePortVariableWinsThenTheChoiceThenTheFirstFtdiPort) {
    TempFolder root;
    AddTerminal(root.Path(), "ttyUSB3", "0403");
    AddTerminal(root.Path(), "ttyUSB1", "0403");
    const std::string sys = (root.Path() / "class" / "tty").string();
    ::unsetenv(kPortVariable);
    // Without a variable or a choice, the search decides: ttyUSB1 comes before ttyUSB3 although it
    // was added later.
    EXPECT_EQ(ResolvePort("", sys, "/dev"), "/dev/ttyUSB1");
    // The chosen path is returned as it was given, even though the search does not list it.
    EXPECT_EQ(ResolvePort("/dev/serial/by-id/usb-FTDI_X", sys, "/dev"),
              "/dev/serial/by-id/usb-FTDI_X");
    // An empty string is the answer when nothing is set, chosen or found.
    EXPECT_EQ(ResolvePort("", (root.Path() / "none").string(), "/dev"), "");
    ::setenv(kPortVariable, "/tmp/zc0", 1);
    // The same choice as above now loses to the variable.
    EXPECT_EQ(ResolvePort("/dev/serial/by-id/usb-FTDI_X", sys, "/dev"), "/tmp/zc0");
}

TEST_F(PortVariableTest, NoPortAtAllIsDeviceNotFound) {
    TempFolder root;
    ::unsetenv(kPortVariable);
    // The constructor argument is the folder searched for terminals. It does not exist in the new
    // temporary folder, so a converter plugged into the test machine cannot be found by accident.
    CTermiosPort port((root.Path() / "tty").string());
    EXPECT_EQ(port.Open(), FT_DEVICE_NOT_FOUND);
    // The path is empty because no port was even named; a named port that does not exist gives the
    // same condition but keeps its path, as the second half shows.
    EXPECT_EQ(port.LastOpen(), (PortState{"", PortCondition::NoConverter, false}));
    ::setenv(kPortVariable, "/nonexistent/zc0", 1);
    // The same object is opened again without being rebuilt, so Open has to read the variable anew
    // on each call.
    EXPECT_EQ(port.Open(), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(port.PortPath(), "/nonexistent/zc0");
    EXPECT_EQ(port.LastOpen(), (PortState{"/nonexistent/zc0", PortCondition::NoConverter, false}));
}

TEST_F(PortVariableTest, AFileThatIsNoTerminalIsNotSupported) {
    TempFolder root;
    const fs::path file = root.Path() / "plain";
    std::ofstream(file) << "x";
    ::setenv(kPortVariable, file.c_str(), 1);
    CTermiosPort port;
    // The file exists and can be opened, so the refusal has to come from its not being a terminal
    // and must differ from the status for a missing device.
    EXPECT_EQ(port.Open(), FT_NOT_SUPPORTED);
    EXPECT_EQ(port.LastOpen().condition, PortCondition::NotATerminal);
}

TEST_F(PortVariableTest, APortAnotherProgramHoldsIsBusy) {
    Pty pty;
    ::setenv(kPortVariable, pty.slave.c_str(), 1);
    const int holder = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // An flock lock belongs to the open file and not to the process. The port opens the path on
    // its own, so this lock stands in its way even though both are in one program.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    CTermiosPort port;
    EXPECT_EQ(port.Open(), FT_DEVICE_NOT_OPENED);
    // The holder is this test program, named as the system names it.
    std::string self;
    // The kernel cuts this name to 15 characters, so it is read from the same source and not built
    // from the program's file name.
    std::getline(std::ifstream("/proc/self/comm"), self);
    const std::string holderText = self + " (pid " + std::to_string(::getpid()) + ")";
    EXPECT_EQ(port.LastOpen(), (PortState{pty.slave, PortCondition::Busy, false, holderText}));
    EXPECT_EQ(PortInUseText(port.LastOpen()), pty.slave + " is in use by " + holderText);
    // What the window's port pane shows.
    EXPECT_EQ(PortStateWords(port.LastOpen()), "in use by " + holderText);
    ::close(holder);
    // Closing the holder's descriptor released its lock. The port object can be opened again after
    // a refused attempt.
    EXPECT_EQ(port.Open(), FT_OK);
    EXPECT_EQ(port.LastOpen().condition, PortCondition::Opened);
    // Now this program holds it.
    CTermiosPort second;
    // An open port must itself keep others out, including a second port object in the same
    // process.
    EXPECT_EQ(second.Open(), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(second.LastOpen().condition, PortCondition::Busy);
}

// Exclusive while nobody holds its lock: a program killed outright left it so, and only
// plugging the converter in again clears it. Root passes the flag, so an ordinary user tries.
TEST_F(PortVariableTest, APortLeftExclusiveSaysSoInsteadOfNamingAHolder) {
    Pty pty;
    const int left = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(left, 0);
    // The flag makes later opens by ordinary users fail as busy. No flock is taken here, so there
    // is no holder that could be named.
    ASSERT_EQ(::ioctl(left, TIOCEXCL), 0);
    // The child may run as another user; without this, it would be stopped by the file's
    // permissions and not by the exclusive flag.
    ASSERT_EQ(::chmod(pty.slave.c_str(), 0666), 0);
    ::setenv(kPortVariable, pty.slave.c_str(), 1);
    int texts[2];
    ASSERT_EQ(::pipe(texts), 0);
    // A child process makes the attempt, because giving up root cannot be undone and would affect
    // the tests that follow. Its results come back as text through the pipe.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, since the process loses the right to do so once it is no
        // longer root. The child leaves through _exit, which skips the parent's exit handlers and
        // buffered output it inherited. Exit code 2 means the user could not be changed and 3 that
        // the text was not fully written.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        CTermiosPort port;
        const FT_STATUS status = port.Open();
        const std::string said = std::to_string(status) + "\n" + PortInUseText(port.LastOpen()) +
                                 "\n" + PortStateWords(port.LastOpen()) + "\n" +
                                 PortFailureAdvice(port.LastOpen());
        ::_exit(::write(texts[1], said.data(), said.size()) == static_cast<ssize_t>(said.size())
                    ? 0
                    : 3);
    }
    ::close(texts[1]);
    int status = 0;
    // Waiting before reading cannot block the child: its few short lines fit into the pipe's
    // buffer.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string said;
    char buffer[512];
    // read returns 0 at the end only because the parent has closed its own write end and the child
    // has ended.
    for (ssize_t n; (n = ::read(texts[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(texts[0]);
    ::close(left);
    const std::string words = "left exclusive by a program that ended; unplug and plug the "
                              "converter";
    // The four parts in the order the child wrote them: the status, the sentence with the port's
    // name, the short words for the port pane and the full advice. All three texts share one
    // phrase.
    EXPECT_EQ(said, std::to_string(FT_DEVICE_NOT_OPENED) + "\n" + pty.slave + " was " + words +
                        "\n" + words + "\nCannot open the Zone Controller port " + pty.slave +
                        ": it was " + words + ".");
}

TEST_F(PortVariableTest, TheChosenPortIsOpenedAndAnotherChoiceAsksForAReopen) {
    Pty first;
    Pty other;
    TempFolder root;
    // Plays the part of a by-id link: a second name for the first terminal.
    const fs::path alias = root.Path() / "usb-FTDI_A-if00-port0";
    fs::create_symlink(first.slave, alias);
    ::unsetenv(kPortVariable);
    CTermiosPort port((root.Path() / "tty").string());
    // Nothing is open yet, so a choice gives no reason to reopen; it only settles what the next
    // Open uses.
    EXPECT_FALSE(port.ChoosePort(first.slave));
    ASSERT_EQ(port.Open(), FT_OK);
    EXPECT_EQ(port.PortPath(), first.slave);
    // The same port by another name needs no reopening; another port does.
    EXPECT_FALSE(port.ChoosePort(alias.string()));
    // True asks the caller to reopen. The comparison is with the port that is open, and links are
    // resolved first, which is why the alias above gave false.
    EXPECT_TRUE(port.ChoosePort(other.slave));
    // PXCCONFIG_PORT overrides every choice.
    ::setenv(kPortVariable, first.slave.c_str(), 1);
    // The variable names the port that is already open, so this choice would change nothing.
    EXPECT_FALSE(port.ChoosePort(other.slave));
}

TEST_F(PortVariableTest, FirstPermissionFailureIsLoggedWithPortAndReason) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    TempFolder root;
    const fs::path file = root.Path() / "ttyLOCKED";
    std::ofstream(file) << "x";
    fs::permissions(file, fs::perms::none);
    ::setenv(kPortVariable, file.c_str(), 1);
    auto owned = std::make_unique<CTermiosPort>();
    // The device takes ownership in the next line; this plain pointer is valid only as long as the
    // device lives.
    CTermiosPort* port = owned.get();
    CUsbDevice device(std::move(owned));
    EXPECT_FALSE(device.Open());
    EXPECT_EQ(port->PortPath(), file.string());
    // The device passes on the state its port recorded, so the path and the reason are still there
    // after Open has returned only false.
    EXPECT_EQ(device.LastOpen(),
              (PortState{file.string(), PortCondition::PermissionDenied, false}));
    EXPECT_TRUE(LogContains("Cannot open the Zone Controller port " + file.string() +
                            ": Permission denied"));
}

TEST_F(PortVariableTest, SetsTheLineAndRefusesWhatItCannotSet) {
    Pty pty;
    ::setenv(kPortVariable, pty.slave.c_str(), 1);
    CTermiosPort port;
    ASSERT_EQ(port.Open(), FT_OK);
    EXPECT_EQ(port.SetBaudRate(19200), FT_OK);
    EXPECT_EQ(port.SetDataCharacteristics(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE), FT_OK);
    EXPECT_EQ(port.SetFlowControl(FT_FLOW_NONE, 0, 0), FT_OK);
    // A speed the port cannot set has its own status; the other refusals report an invalid
    // parameter.
    EXPECT_EQ(port.SetBaudRate(12345), FT_INVALID_BAUD_RATE);
    // Each of these three calls has just one bad argument, so each check is proved separately. The
    // stop bits are a code and not a count: 1 is refused while FT_STOP_BITS_1 is accepted.
    EXPECT_EQ(port.SetDataCharacteristics(9, FT_STOP_BITS_1, FT_PARITY_NONE), FT_INVALID_PARAMETER);
    EXPECT_EQ(port.SetDataCharacteristics(FT_BITS_8, 1, FT_PARITY_NONE), FT_INVALID_PARAMETER);
    EXPECT_EQ(port.SetDataCharacteristics(FT_BITS_8, FT_STOP_BITS_1, 5), FT_INVALID_PARAMETER);
    EXPECT_EQ(port.SetFlowControl(FT_FLOW_DTR_DSR, 0, 0), FT_INVALID_PARAMETER);

    // Line settings belong to the terminal and not to a descriptor, so a second descriptor reads
    // what the port has set.
    const int probe = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(probe, &tio), 0);
    ::close(probe);
    // Still 19200, so the refused 12345 left the speed as it was.
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B19200));
    // The character size is a field of several bits, so it has to be masked out before it is
    // compared.
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (CSTOPB | PARENB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
    // With ICANON set, bytes would wait for the end of a line; with ECHO set, received bytes would
    // be sent back to the other side.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
}

TEST_F(PortVariableTest, ReportsQueuedBytesThenTheHangUp) {
    Pty pty;
    ::setenv(kPortVariable, pty.slave.c_str(), 1);
    CTermiosPort port;
    ASSERT_EQ(port.Open(), FT_OK);
    std::uint32_t rx = 0, tx = 0, events = 0;
    EXPECT_EQ(port.GetStatus(&rx, &tx, &events), FT_OK);
    EXPECT_EQ(rx, 0u);
    const std::uint8_t bytes[3] = {0x1B, 0x02, 0x01};
    ASSERT_EQ(::write(pty.master, bytes, 3), 3);
    // The terminal layer hands bytes on asynchronously; wait for them to be readable.
    pollfd readable{-1, POLLIN, 0};
    // poll only looks at the queue and takes nothing from it, so all three bytes are left for the
    // port to count and read.
    const int fd = ::open(pty.slave.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    readable.fd = fd;
    ASSERT_EQ(::poll(&readable, 1, 10000), 1);
    ::close(fd);
    EXPECT_EQ(port.GetStatus(&rx, &tx, &events), FT_OK);
    EXPECT_EQ(rx, 3u);
    std::uint8_t got[3] = {};
    std::uint32_t count = 0;
    EXPECT_EQ(port.Read(got, 3, &count), FT_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(got[2], 0x01);
    ::close(pty.master);
    // Keeps the destructor of Pty from closing the number again, which by then could belong to
    // another file.
    pty.master = -1;
    // Closing the master hangs up the slave. GetStatus has to report that as an error and not as
    // an empty queue.
    EXPECT_EQ(port.GetStatus(&rx, &tx, &events), FT_IO_ERROR);
    // A port that was hung up can still be closed normally; only the second Close finds nothing
    // open.
    EXPECT_EQ(port.Close(), FT_OK);
    EXPECT_EQ(port.Close(), FT_INVALID_HANDLE);
}

// The advice ends with what the one reading it can do: the window keeps trying its port and
// offers System Info > Port; pxcctl has ended and is called again with --port.
TEST(PortFailureAdviceTest, EndsWithWhatTheFrontEndReadingItCanDo) {
    const struct {
        PortCondition condition;
        PortChooser chooser;
        const char* ending;
    } cases[] = {
        {PortCondition::Vanished, PortChooser::Window,
         " has gone (unplugged?). Plug the converter in again; the program reconnects by "
         "itself."},
        {PortCondition::Vanished, PortChooser::CommandLine,
         " has gone (unplugged?). Plug the converter in again and run the command again."},
        {PortCondition::NotATerminal, PortChooser::Window,
         " Choose the converter under System Info > Port (or correct PXCCONFIG_PORT)."},
        {PortCondition::Folder, PortChooser::CommandLine,
         " Name the controller's port with --port PATH (pxcctl ports lists the serial ports)."},
    };
    for (const auto& c : cases) {
        const std::string advice = PortFailureAdvice({"/dev/ttyUSB3", c.condition}, c.chooser);
        const std::string ending = c.ending;
        // Without this check a shorter advice would make the subtraction below wrap round to a
        // huge position, and substr would throw.
        ASSERT_GE(advice.size(), ending.size()) << advice;
        EXPECT_EQ(advice.substr(advice.size() - ending.size()), ending) << advice;
        EXPECT_NE(advice.find("/dev/ttyUSB3"), std::string::npos) << advice;
    }
}

// Windows names a COM port's converter by its device instance id; anything else keeps the port
// as it was.
TEST(PortDiscoveryTest, FtdiInstanceIdsGiveTheConvertersIdsAndSerial) {
    // The last character before the backslash or the end is not part of the serial number:
    // A10XYZ9A gives A10XYZ9 and XA gives X. A lone A leaves nothing and is refused, as are a
    // missing serial number and one that contains a plus sign.
    const struct {
        const char* id;
        bool parsed;
        const char* vendor;
        const char* product;
        const char* serial;
    } cases[] = {
        {"FTDIBUS\\VID_0403+PID_6001+A10XYZ9A\\0000", true, "0403", "6001", "A10XYZ9"},
        {"FTDIBUS\\VID_0403+PID_6015+DQ0001B\\0000", true, "0403", "6015", "DQ0001"},
        {"FTDIBUS\\VID_0403+PID_6001+XA", true, "0403", "6001", "X"},
        {"FTDIBUS\\VID_0403+PID_6001+A\\0000", false, "", "", ""},
        {"FTDIBUS\\VID_0403+PID_6001\\0000", false, "", "", ""},
        {"FTDIBUS\\VID_0403+PID_6001+A1+BA\\0000", false, "", "", ""},
        {"USB\\VID_067B&PID_2303\\5&1A2B&0&2", false, "", "", ""},
        {"ACPI\\PNP0501\\1", false, "", "", ""},
        {"FTDIBUS\\VID_", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        SerialPortInfo port;
        // Set beforehand to show that parsing leaves the device name alone whether it succeeds or
        // not.
        port.device = "COM5";
        EXPECT_EQ(ParseFtdiInstanceId(c.id, port), c.parsed) << c.id;
        EXPECT_EQ(port.vendorId, c.vendor) << c.id;
        EXPECT_EQ(port.productId, c.product) << c.id;
        EXPECT_EQ(port.serial, c.serial) << c.id;
        EXPECT_EQ(port.ftdi, c.parsed) << c.id;
        EXPECT_EQ(port.device, "COM5");
    }
}

// What the user may type as a port: a COM name on Windows, an absolute device path elsewhere;
// nothing that names a folder, a parent or another kind of file name.
TEST(PortDiscoveryTest, TypedPortNamesAreComNamesOrDevicePaths) {
    // A COM number runs from 1 to 256 without leading zeros, in either case of letters and with or
    // without the device prefix. A device path needs a name after /dev/ and may have subfolders,
    // but no empty, single-dot or double-dot part.
    const struct {
        const char* name;
        bool com;
        bool device;
    } cases[] = {
        {"COM1", true, false},
        {"com8", true, false},
        {"COM256", true, false},
        {"\\\\.\\COM12", true, false},
        {"COM0", false, false},
        {"COM01", false, false},
        {"COM257", false, false},
        {"COM", false, false},
        {"COM8 ", false, false},
        {"COM1000", false, false},
        {"COM8:", false, false},
        {"\\\\.\\COM", false, false},
        {"\\\\?\\COM8", false, false},
        {"LPT1", false, false},
        {"/dev/ttyUSB0", false, true},
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10-if00-port0", false, true},
        {"/dev/", false, false},
        {"/", false, false},
        {"/dev/../etc/passwd", false, false},
        {"/dev/./ttyS0", false, false},
        {"/dev//ttyS0", false, false},
        {"ttyUSB0", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsComPortName(c.name), c.com) << c.name;
        EXPECT_EQ(IsDevicePath(c.name), c.device) << c.name;
#ifdef _WIN32
        EXPECT_EQ(IsSystemPortName(c.name), c.com) << c.name;
#else
        EXPECT_EQ(IsSystemPortName(c.name), c.device) << c.name;
#endif
    }
    // The length of 11 keeps the zero byte inside the string: 8 characters, the zero and 2 more.
    // Such a name must be refused, because a system call would stop at the zero and open /dev/tty.
    EXPECT_FALSE(IsDevicePath(std::string("/dev/tty\0S0", 11)));
    // Shown as the user knows it: a COM port without the prefix that opens it.
    EXPECT_EQ(ShownPortName("\\\\.\\COM8"), "COM8");
    EXPECT_EQ(ShownPortName("COM8"), "COM8");
    // The prefix is removed only in front of a COM name; another name that starts with it is shown
    // in full.
    EXPECT_EQ(ShownPortName("\\\\.\\pipe\\x"), "\\\\.\\pipe\\x");
    EXPECT_EQ(ShownPortName("/dev/ttyUSB0"), "/dev/ttyUSB0");
}
