// pxcctl and the window over one port against zcsim: who holds the port, what a signal leaves
// behind, stale answers and ports that are no serial port.
#include "PxcctlZcsimFixture.h"

#include <sys/resource.h>

namespace {

using namespace pxcctl_zcsim;

TEST_F(PxcctlZcsimTest, TheWindowRunningHoldsThePort) {
    StartSim({"--splitters", "2"});
    const pid_t window = StartWindow();
    ASSERT_GT(window, 0);
    const std::string inUse =
        sim.LinkPath() + " is in use by pxcconfig (pid " + std::to_string(window) + ")";
    ExpectOneErrorLine(WaitForTheWindowsPort(), 2, inUse);
    ::kill(window, SIGTERM);
    int status = 0;
    ::waitpid(window, &status, 0);
    EXPECT_EQ(Run({"info", "-q"}).status, 0);
}

// The window ended by a signal closes as its close button does, and so lets go of the port's
// exclusive flag; the terminal closing (SIGHUP) included.
TEST_F(PxcctlZcsimTest, TheWindowEndedByASignalLeavesThePortAsItFoundIt) {
    StartSim({"--splitters", "2"});
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const pid_t window = StartWindow();
        ASSERT_GT(window, 0);
        ASSERT_EQ(WaitForTheWindowsPort().status, 2);
        ::kill(window, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(window, &status, 0), window);
        EXPECT_TRUE(WIFEXITED(status)) << ::strsignal(signal);
        const int fd = ::open(sim.LinkPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        int exclusive = -1;
        ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0) << ::strsignal(signal);
        ::close(fd);
    }
}

// Bytes the port held before pxcctl opened it answer nothing it asks: a verdict or a
// configuration left over from an earlier run is not taken for the controller's answer.
TEST_F(PxcctlZcsimTest, AnswersLeftOnThePortAreNotTaken) {
    StartSim({"--splitters", "2", "--programmed"});
    ASSERT_EQ(Run({"send", WriteSetup("earlier.pxc", 2, 0, 29), "--no-backup"}).status, 0);
    ASSERT_EQ(Run({"get", "-o", Path("earlier-got.pxc")}).status, 0);
    std::string response;
    ASSERT_TRUE(sim.WaitForLine("response 00 FD 06 02", CZcsimProcess::kTimeout, &response));
    const std::string earlierAnswer = response.substr(std::string("response ").size());
    ASSERT_EQ(Run({"send", WriteSetup("now.pxc"), "--no-backup"}).status, 0);

    ASSERT_TRUE(sim.Command("frame " + earlierAnswer));
    EXPECT_EQ(Run({"get", "-o", Path("got.pxc")}).status, 0);
    const PxcctlResult shown = Offline({"show", Path("got.pxc")});
    EXPECT_TRUE(Has(shown.out, "Silence detection timeout: 10 seconds\n")) << shown.out;

    // The controller says who it is, then does not answer the configuration command; the
    // verdict on the port is an old one.
    ASSERT_TRUE(sim.Command("ignore 4"));
    ASSERT_TRUE(sim.Command("frame 00 FD 05 05 00"));
    const PxcctlResult sent =
        Run({"send", WriteSetup("site.pxc"), "--no-backup", "--timeout", "0.5"});
    EXPECT_FALSE(Has(sent.out, "successfully programmed")) << sent.out;
    ExpectOneErrorLine(sent, 4,
                       "No answer from the Zone Controller to Send Configuration within 0.5 s.");
}

// Ended by a signal while it waits for an answer, pxcctl lets go of the port's exclusive flag,
// which would otherwise refuse every later program until the converter is plugged in again.
TEST_F(PxcctlZcsimTest, EndedByASignalItLeavesThePortAsItFoundIt) {
    StartSim({"--splitters", "2"});
    const rlimit noCore{0, 0}; // SIGQUIT, SIGABRT and SIGXCPU would leave one
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM,
                             SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGRTMIN, SIGRTMAX}) {
        ASSERT_TRUE(sim.Command("ignore 1"));
        std::thread ender([&] {
            if (!sim.WaitForLine("ignored"))
                return;
            if (const std::optional<PortHolder> holder = FindPortHolder(sim.LinkPath()))
                ::kill(static_cast<pid_t>(holder->pid), signal);
        });
        const PxcctlResult result = Run({"info", "--timeout", "20"});
        ender.join();
        EXPECT_EQ(result.status, -1) << ::strsignal(signal);
        EXPECT_LT(result.took.count(), 20000) << ::strsignal(signal);
        const int fd = ::open(sim.LinkPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        int exclusive = -1;
        ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0) << ::strsignal(signal);
        ::close(fd);
    }
}

// Its output read by a program that ends first (pxcctl info | true), pxcctl is not ended by
// SIGPIPE with the port exclusive: the write fails, as a full disk's does, and the port is let go.
TEST_F(PxcctlZcsimTest, AClosedPipeAsItsOutputFailsTheWriteAndLetsGoOfThePort) {
    StartSim({"--splitters", "2"});
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    // The test itself ignores SIGPIPE, which a child inherits; a shell's child does not.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {PxcctlProgram(), "info", "--port", sim.LinkPath()};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(pipeFds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << ::strsignal(WTERMSIG(status));
    EXPECT_EQ(WEXITSTATUS(status), 6);
    EXPECT_EQ(Run({"info", "-q"}).status, 0);
}

// A --port that is no serial port says what it is, and how pxcctl is told another one.
TEST_F(PxcctlZcsimTest, APortThatIsNoSerialPortSaysWhatItIsAndHowToNameAnother) {
    std::ofstream(Path("plain")) << "x";
    fs::create_directory(Path("folder"));
    const struct {
        std::string port;
        std::string what;
    } cases[] = {
        {Path("plain"), "it is not a serial port."},
        {Path("folder"), "it is a folder, not a serial port."},
    };
    for (const auto& c : cases)
        ExpectOneErrorLine(Offline({"info", "--port", c.port}), 2,
                           "Cannot use " + c.port + " for the Zone Controller: " + c.what +
                               " Name the controller's port with --port PATH (pxcctl ports "
                               "lists the serial ports).");
}

} // namespace
