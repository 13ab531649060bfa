// pxcctl's files at their edges, run as a script runs it: targets it may not write, results
// that cannot reach standard output, huge and hostile setups, and the system running out of
// memory. Each ends with exit 6 and one line on standard error.
#include "BuildPaths.h"
#include "SetupArchive.h"
#include "ZcsimProcess.h"
#include "pxcconfigDoc.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers reserve terabytes of address space: a limit on it stops them, not pxcctl.
constexpr bool kCanLimitMemory = false;
#else
constexpr bool kCanLimitMemory = true;
#endif

constexpr uid_t kNobody = 65534;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Ended {
    int status = -1; // -1 when ended by a signal
    std::string out;
    std::string err;

    Strings ErrorLines() const {
        Strings lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// How one run of pxcctl is set apart from the test.
struct Conditions {
    std::string stdoutPath;    // where standard output goes; a file of its own when empty
    bool ordinaryUser = false; // as "nobody" when the tests run as root
    rlim_t addressSpace = 0;   // a limit on the address space, when not 0
    std::string port;          // PXCCONFIG_PORT
};

class PxcctlFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/pxcctl-files-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
        // An ordinary user works in it too.
        ASSERT_EQ(::chmod(m_folder.c_str(), 0777), 0);
        for (const char* folder : {"logs", "runs"}) {
            fs::create_directory(Path(folder));
            ASSERT_EQ(::chmod(Path(folder).c_str(), 0777), 0);
        }
    }
    void TearDown() override {
        sim.Stop();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    Ended Run(const Strings& args, const Conditions& conditions = {}) {
        // Each run's own files, so that runs at the same time keep apart.
        const std::string run = Path("runs/" + std::to_string(m_runs++));
        const std::string outPath =
            conditions.stdoutPath.empty() ? run + ".out" : conditions.stdoutPath;
        const std::string errPath = run + ".err";
        // Everything the child needs is made before the fork: a test may run two at once from
        // two threads, and a child that allocated (setenv, a string) could wait for good on a
        // lock the other thread held at the fork.
        std::vector<std::string> argv = {PxcctlProgram()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv)
            pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        std::vector<std::string> env = {
            "PXCCONFIG_LOG_DIR=" + Path("logs"), "PXCCONFIG_PORT=" + conditions.port,
            "XDG_CONFIG_HOME=" + Path("config"), "XDG_DATA_HOME=" + Path("data")};
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            const bool replaced = std::any_of(env.begin(), env.begin() + 4, [&](const auto& e) {
                return text.substr(0, e.find('=') + 1) == e.substr(0, e.find('=') + 1);
            });
            if (!replaced)
                env.emplace_back(text);
        }
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
                ::chdir(m_folder.c_str()) != 0)
                ::_exit(120);
            if (conditions.ordinaryUser && ::geteuid() == 0) {
                const gid_t group = kNobody;
                if (::setgroups(1, &group) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                    ::setresuid(kNobody, kNobody, kNobody) != 0)
                    ::_exit(121);
            }
            if (conditions.addressSpace != 0) {
                const rlimit limit{conditions.addressSpace, conditions.addressSpace};
                if (::setrlimit(RLIMIT_AS, &limit) != 0)
                    ::_exit(122);
            }
            ::execve(pointers[0], pointers.data(), envp.data());
            ::_exit(123);
        }
        Ended ended;
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
            ended.status = WEXITSTATUS(status);
        if (conditions.stdoutPath.empty())
            ended.out = Slurp(outPath);
        ended.err = Slurp(errPath);
        return ended;
    }

    // A setup the simulated installation (two splitters, class A) accepts.
    std::string WriteSetup(const std::string& name) {
        CPxcconfigDoc doc;
        doc.SetAudioClass(0);
        doc.SetSplitterCount(2);
        doc.SetSilenceTimeout(10);
        doc.SetMaxPagingEnabled(1);
        doc.SetMaxPagingDuration(5);
        doc.SetZoneCode(0, 0, 1);
        doc.StampSavedVersion();
        return Write(name, doc);
    }
    std::string Write(const std::string& name, CPxcconfigDoc& doc) {
        std::vector<std::uint8_t> bytes;
        CSetupArchive archive(bytes);
        doc.Serialize(archive);
        return Write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }

    CZcsimProcess sim;
    std::string m_folder;
    std::atomic<int> m_runs{0};
};

void ExpectOneErrorLine(const Ended& ended, int status, const std::string& part,
                        const std::string& what) {
    EXPECT_EQ(ended.status, status) << what << ": " << ended.err;
    ASSERT_EQ(ended.ErrorLines().size(), 1u) << what << ": " << ended.err;
    EXPECT_TRUE(Has(ended.err, part)) << what << ": " << ended.err << " lacks " << part;
    EXPECT_EQ(ended.err.rfind("pxcctl: ", 0), 0u) << what << ": " << ended.err;
}

} // namespace

// A read-only file in a folder the user may write: the rename would replace it, so pxcctl
// refuses before writing anything, and get before it asks the controller.
TEST_F(PxcctlFilesTest, ReadOnlyTargetsAreRefusedBeforeAnythingIsWritten) {
    const std::string setup = WriteSetup("site.pxc");
    const std::string json = Write("site.json", "kept as it was\n");
    const std::string pxc = Write("old.pxc", "kept as it was\n");
    for (const std::string& target : {json, pxc})
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    const struct {
        Strings args;
        std::string target;
    } cases[] = {
        {{"convert", setup, json}, json},
        {{"get", "-o", pxc, "--port", Path("missing")}, pxc},
        {{"get", "-o", json, "--json", "--port", Path("missing")}, json},
    };
    for (const auto& c : cases) {
        Conditions asUser;
        asUser.ordinaryUser = true;
        const Ended ended = Run(c.args, asUser);
        ExpectOneErrorLine(ended, 6,
                           "Cannot save the setup file \"" + c.target + "\": it is not writable.",
                           c.args[0] + " " + c.target);
        EXPECT_EQ(Slurp(c.target), "kept as it was\n");
    }
    // Nothing but the files of the test is left in the folder.
    Strings names;
    for (const auto& entry : fs::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"logs", "old.pxc", "runs", "site.json", "site.pxc"}));
}

// A device, a FIFO or a folder under the target's name is never replaced by a file, as root
// too (it would rename over /dev/full; a FIFO stands for the devices here, which no test may
// risk): refused before anything is written or asked. A link to a regular file is written
// through.
TEST_F(PxcctlFilesTest, TargetsThatAreNotRegularFilesAreRefusedBeforeAnythingIsWritten) {
    const std::string setup = WriteSetup("site.pxc");
    const std::string fifo = Path("fifo.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    fs::create_directory(Path("folder.pxc"));
    fs::create_symlink(fifo, Path("to-fifo.pxc"));
    fs::create_symlink(fifo, Path("to-fifo.json"));
    const struct {
        Strings args;
        std::string target;
        const char* reason;
    } cases[] = {
        {{"convert", setup, fifo}, fifo, "it is not a regular file"},
        {{"convert", setup, Path("to-fifo.json")},
         Path("to-fifo.json"),
         "it is not a regular file"},
        {{"get", "-o", Path("to-fifo.pxc"), "--port", Path("missing")},
         Path("to-fifo.pxc"),
         "it is not a regular file"},
        {{"get", "-o", Path("folder.pxc"), "--port", Path("missing")},
         Path("folder.pxc"),
         "Is a directory"},
    };
    for (const auto& c : cases) {
        const Ended ended = Run(c.args);
        ExpectOneErrorLine(ended, 6,
                           "Cannot save the setup file \"" + c.target + "\": " + c.reason + ".",
                           c.args[0] + " " + c.target);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(Path("to-fifo.json")));
    EXPECT_TRUE(fs::is_directory(Path("folder.pxc")));

    const std::string real = Write("real.json", "replaced\n");
    fs::create_symlink(real, Path("to-real.json"));
    const Ended converted = Run({"convert", setup, Path("to-real.json")});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_TRUE(fs::is_symlink(Path("to-real.json")));
    EXPECT_TRUE(Has(Slurp(real), "\"schema\"")) << Slurp(real);
}

// A full disk or /dev/full under standard output: the results are lost, so the run failed.
TEST_F(PxcctlFilesTest, ResultsThatCannotReachStandardOutputAreExitSix) {
    const std::string setup = WriteSetup("site.pxc");
    ASSERT_TRUE(sim.Start({"--splitters", "2", "--programmed"}));
    const Strings cases[] = {
        {"show", setup},
        {"show", setup, "--json"},
        {"diff", setup, setup, "--json"},
        {"--version"},
        {"info", "--json", "--port", sim.LinkPath()},
        {"info", "--port", sim.LinkPath()},
    };
    for (const Strings& args : cases) {
        Conditions full;
        full.stdoutPath = "/dev/full";
        ExpectOneErrorLine(
            Run(args, full), 6,
            "pxcctl: Cannot write the results to the standard output: No space left on device.",
            args[0] + " " + args.back());
    }
    // Quiet, nothing is written, and nothing is lost.
    Conditions full;
    full.stdoutPath = "/dev/full";
    EXPECT_EQ(Run({"info", "-q", "--port", sim.LinkPath()}, full).status, 0);
}

// Huge and hostile files, generated here: each is refused with one line, quickly, in memory
// bounded well below what the file would have cost (the run has a quarter of a gigabyte).
TEST_F(PxcctlFilesTest, HugeFilesAreRefusedWithOneLineInBoundedMemory) {
    const auto pxcOfEmptyLabels = [](std::size_t labels) {
        std::string bytes = std::string("\x44\x00", 2) + std::string(4 * 68, '\0');
        bytes += std::string("\xFF\xFF", 2);
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((labels >> (8 * i)) & 0xFF);
        return bytes + std::string(labels, '\0');
    };
    // Appended a block at a time: this code builds without optimisation.
    const auto jsonArray = [](std::size_t bytes) {
        std::string block;
        for (int i = 0; i < 32768; ++i)
            block += "0,";
        std::string text = "[";
        text.reserve(bytes + 2);
        while (text.size() + block.size() + 2 < bytes)
            text += block;
        while (text.size() + 2 < bytes)
            text += "0,";
        return text + "0]";
    };
    std::string keys = "{";
    for (int i = 0; i < 160000; ++i)
        keys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    keys += "}";
    const struct {
        const char* name;
        std::string bytes;
        std::string line;
    } cases[] = {
        {"keys.json", keys, "cannot be read: kind: missing."},
        {"labels-50MB.pxc", pxcOfEmptyLabels(50'000'000),
         "\": it is larger than any setup file (16 MB at most)."},
        {"labels-15MB.pxc", pxcOfEmptyLabels(15'000'000),
         "cannot be read: the count 15000000 at byte 274, in the group labels, is more than a "
         "setup holds (1048576 at most)."},
        {"array-200MB.json", jsonArray(200'000'000),
         "\": it is larger than any setup file (16 MB at most)."},
        {"array-15MB.json", jsonArray(15'000'000), "more than 200000 values)."},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        Conditions bounded;
        bounded.addressSpace = kCanLimitMemory ? rlim_t{256} << 20 : 0;
        ExpectOneErrorLine(Run({"show", path}, bounded), 6, c.line, c.name);
        fs::remove(path);
    }
}

// The system itself running out: one line and exit 6, not an abort.
TEST_F(PxcctlFilesTest, RunningOutOfMemoryIsExitSixWithOneLine) {
    if (!kCanLimitMemory)
        GTEST_SKIP() << "the sanitizers need the address space a limit would take";
    std::string text = "[";
    for (int i = 0; i < 199000; ++i)
        text += "0,";
    const std::string path = Write("many.json", text + "0]");
    Conditions small;
    small.addressSpace = rlim_t{16} << 20;
    ExpectOneErrorLine(Run({"show", path}, small), 6,
                       "pxcctl: There is not enough memory to finish the command.", "16 MB");
}

// The README's loop run in parallel: two pxcctl send to two controllers at once, round after
// round, each backup of its own. Backups in the same second get -2, never the same name.
TEST_F(PxcctlFilesTest, TwoSendsAtOnceKeepBothBackups) {
    CZcsimProcess other;
    ASSERT_TRUE(sim.Start({"--splitters", "2", "--programmed"}));
    ASSERT_TRUE(other.Start({"--splitters", "2", "--programmed"}));
    const std::string setup = WriteSetup("workshop.pxc");
    // Both zcsims are one installation to look at: their backups share a controller's folder.
    const std::string backups = Path("data") + "/pxcconfig/backups/workshop/230001-QR-101_0252497f";
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        Ended ended[2];
        {
            std::jthread first([&] {
                Conditions at;
                at.stdoutPath = Path("first.txt");
                ended[0] = Run({"send", setup, "--port", sim.LinkPath()}, at);
            });
            Conditions at;
            at.stdoutPath = Path("second.txt");
            ended[1] = Run({"send", setup, "--port", other.LinkPath()}, at);
        }
        std::string written[2];
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(ended[i].status, 0) << ended[i].err;
            const std::string out = Slurp(Path(i == 0 ? "first.txt" : "second.txt"));
            const std::string line = "Backup of the Zone Controller's configuration written: ";
            const std::size_t at = out.find(line);
            ASSERT_NE(at, std::string::npos) << out;
            written[i] = out.substr(at + line.size(), out.find('\n', at) - at - line.size());
            EXPECT_TRUE(fs::is_regular_file(written[i])) << written[i];
        }
        EXPECT_NE(written[0], written[1]) << "round " << round;
    }
    // Each with its record.
    EXPECT_EQ(std::distance(fs::directory_iterator(backups), fs::directory_iterator()),
              2 * 2 * kRounds);
}
