// pxcctl over several controllers at once, each a zcsim on a pseudo-terminal of its own: one
// run per controller with its own log and verdict, one table, the worst exit status.
#include "Json.h"
#include "ManyControllers.h"
#include "PxcctlRun.h"
#include "SetupStore.h"
#include "ZcsimProcess.h"
#include "pxcconfigDoc.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Splits at newlines and drops them. A closing newline adds no empty last element, so "a\nb\n"
// gives two lines and an empty text gives none; the size checks on the tables below count on this.
Strings Lines(const std::string& text) {
    Strings lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// As scripts/run's test asks: a converter's by-id name, or an FTDI vendor among the USB devices.
bool FtdiConverterAttached() {
    // The error code makes a missing directory end the loop before it starts instead of throwing,
    // so a machine without serial devices simply falls through to the next search.
    std::error_code error;
    for (fs::directory_iterator entry("/dev/serial/by-id", error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().find("FTDI") != std::string::npos)
            return true;
    }
    // Constructing the iterator sets the error code afresh, so a failure in the first directory
    // does not stop this second search.
    for (fs::directory_iterator entry("/sys/bus/usb/devices", error), end; !error && entry != end;
         entry.increment(error)) {
        // Many entries here have no idVendor file; the stream then fails to open, getline returns
        // false and the entry is passed over. getline also drops the newline, so the id can be
        // compared as a whole.
        std::ifstream vendor(entry->path() / "idVendor");
        std::string id;
        if (std::getline(vendor, id) && id == "0403")
            return true;
    }
    return false;
}

// Gives each test a temporary folder holding a two-splitter setup, workshop.pxc, and a list of
// simulated controllers that StartSims fills. Run points pxcctl's logs, configuration and data
// into that folder, so a test finds what a run wrote through Path, and TearDown removes it all.
class PxcctlMany : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char name[] = "/tmp/pxcctl-many-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
        CPxcconfigDoc doc;
        // The count must agree with the simulated controller's: the first test starts one with
        // three splitters to have this setup refused.
        doc.SetSplitterCount(2);
        doc.SetSilenceTimeout(10);
        doc.SetMaxPagingDuration(5);
        doc.SetZoneCode(0, 0, 1);
        std::string error;
        ASSERT_TRUE(SaveSetup(Path("workshop.pxc"), doc, &error)) << error;
    }
    void TearDown() override {
        for (auto& sim : sims)
            sim->Stop();
        // The error code keeps a removal that fails from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // Controllers with these zcsim options each; their ports in the same order.
    Strings StartSims(const std::vector<Strings>& options) {
        Strings ports;
        for (const Strings& option : options) {
            sims.push_back(std::make_unique<CZcsimProcess>());
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function
            // returns one. The port is added even after a failed start, so ports[i] still belongs
            // to sims[i].
            EXPECT_TRUE(sims.back()->Start(option));
            ports.push_back(sims.back()->LinkPath());
        }
        return ports;
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // The optional callback gets the process id of the started pxcctl; the interruption test uses
    // it to send a signal while the run is still going.
    PxcctlResult Run(const Strings& args, const std::function<void(int pid)>& started = {}) {
        return RunPxcctl(args,
                         {"PXCCONFIG_LOG_DIR=" + Path("logs"), "PXCCONFIG_PORT=",
                          "XDG_CONFIG_HOME=" + Path("config"), "XDG_DATA_HOME=" + Path("data")},
                         m_folder, started);
    }

    std::vector<std::unique_ptr<CZcsimProcess>> sims;
    std::string m_folder;
};

TEST_F(PxcctlMany, SendsToEachControllerWithItsOwnLogAndVerdict) {
    // The second controller has three splitters and refuses the setup (sent to it all the
    // same with --force).
    const Strings ports =
        StartSims({{"--programmed"}, {"--splitters", "3", "--programmed"}, {"--programmed"}});
    const std::string missing = Path("no-such-port");
    Strings args = {"send", "workshop.pxc", "-j", "2", "--verify", "--force"};
    // The missing port goes between working ones, so the rows show whether the command line's
    // order is kept. From here on, row and simulator numbers differ: ports[2] is in row 4.
    for (const std::string& port : {ports[0], ports[1], missing, ports[2]})
        args.insert(args.end(), {"--port", port});
    const PxcctlResult result = Run(args);
    // Refused (3) is worse than no port (2): among failures the higher.
    EXPECT_EQ(result.status, 3) << result.err;

    const Strings table = Lines(result.out);
    // One heading and four ports.
    ASSERT_EQ(table.size(), 5u) << result.out;
    // rfind with position 0 can match only at the very start, so comparing its result with 0 means
    // "starts with". The tests below use the same form.
    EXPECT_EQ(table[0].rfind("PORT ", 0), 0u) << table[0];
    const char* const verdicts[] = {"verified", "refused", "no port", "verified"};
    const Strings order = {ports[0], ports[1], missing, ports[2]};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(table[i + 1].rfind(order[i] + " ", 0), 0u) << table[i + 1];
        // The two spaces in front tie the check to the whole last column: a row ending in "not
        // verified" would not pass for "verified".
        EXPECT_TRUE(table[i + 1].ends_with(std::string("  ") + verdicts[i])) << table[i + 1];
    }
    // Three backups of one setup made at the same time: three files.
    std::set<std::string> backups;
    // Row 3 is the missing port, which has no backup. Row 2 was refused but still has one, since
    // the backup comes before the configuration is sent.
    for (const std::size_t row : {1u, 2u, 4u}) {
        std::istringstream columns(table[row]);
        std::string port, identity, backup;
        columns >> port >> identity >> backup;
        EXPECT_EQ(backup.rfind(Path("data") + "/pxcconfig/backups/workshop/", 0), 0u) << backup;
        EXPECT_TRUE(fs::exists(backup)) << backup;
        // Equal paths would fall together in the set, so a size of three proves that no run reused
        // another's file.
        backups.insert(backup);
    }
    EXPECT_EQ(backups.size(), 3u);
    // Each failure once, named by its port; nothing drawn on a standard error that is a file.
    EXPECT_EQ(Lines(result.err),
              (Strings{"pxcctl: " + ports[1] +
                           ": pxcctl send stopped at step 5 of 6, Sending the configuration: "
                           "Detected Number of Splitters mismatch. Unable to program the Zone "
                           "Controller. Nothing further was sent to the Zone Controller.",
                       "pxcctl: " + missing + ": Cannot open the Zone Controller port " + missing +
                           ": not found. Check --port: pxcctl ports lists the converters found."}));
    // Every controller was asked by a run of its own, each with its own log.
    for (auto& sim : sims)
        EXPECT_TRUE(sim->WaitForLine("request 00 FD 05 ")) << sim->LinkPath();
    int logs = 0;
    // The comparison adds 0 or 1 for each file. Four logs for three simulators: the run whose port
    // was not found writes one too.
    for (const auto& entry : fs::directory_iterator(Path("logs")))
        logs += entry.path().filename().string().rfind("pxcctl_", 0) == 0;
    EXPECT_EQ(logs, 4);
}

TEST_F(PxcctlMany, InfoAndCompareGiveOneDocumentOfEveryRecord) {
    // The second simulator accepts the send but holds something different afterwards. Without
    // --verify the send still ends with 0, and only the compare below brings the difference out.
    const Strings ports = StartSims({{"--programmed"}, {"--store-differs", "silence"}});
    const PxcctlResult sent =
        Run({"send", "workshop.pxc", "--port", ports[0], "--port", ports[1], "--no-backup", "-q"});
    ASSERT_EQ(sent.status, 0) << sent.err;
    const PxcctlResult compared =
        Run({"compare", "workshop.pxc", "--port", ports[0], "--port", ports[1], "--json"});
    EXPECT_EQ(compared.status, 5) << compared.err;
    JsonValue value;
    JsonError error;
    ASSERT_TRUE(ParseJson(compared.out, &value, &error)) << error.Text() << compared.out;
    EXPECT_EQ(value.Find("kind")->AsText(), "runs");
    EXPECT_EQ(value.Find("exitStatus")->AsInteger(), 5);
    // A reference into value, so value must not be parsed into again while runs is in use.
    const std::vector<JsonValue>& runs = value.Find("runs")->Items();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Find("verdict")->AsText(), "same");
    EXPECT_EQ(runs[1].Find("verdict")->AsText(), "different");
    EXPECT_EQ(runs[1].Find("port")->AsText(), ports[1]);

    const PxcctlResult info = Run({"info", "--port", ports[0], "--port", ports[1], "-q"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(info.out.empty()) << info.out;
    EXPECT_TRUE(info.err.empty()) << info.err;

    // GTEST_SKIP leaves the test at once, so this stands after the checks that need no --all. With
    // a converter attached, --all would reach real hardware.
    if (FtdiConverterAttached())
        GTEST_SKIP() << "an FTDI converter is attached: --all would use it";
    const PxcctlResult all = Run({"info", "--all"});
    // The two simulators are still running here, but their pseudo-terminals do not count as FTDI
    // converters.
    EXPECT_EQ(all.status, 2);
    EXPECT_EQ(Lines(all.err), Strings{"pxcctl: --all found no FTDI converter (pxcctl ports lists "
                                      "the serial ports); name each controller's port with "
                                      "--port PATH."});
}

// SIGTERM while both configurations are out: each run stops at its next safe step, nothing is
// read back, and each controller's row and backup record say whether it took the
// configuration is not known.
TEST_F(PxcctlMany, AnInterruptedRunStopsEveryControllerAtItsNextSafeStep) {
    const Strings ports = StartSims({{"--programmed"}, {"--programmed"}});
    for (auto& sim : sims)
        ASSERT_TRUE(sim->Command("ignore 5"));
    Strings args = {"send", "workshop.pxc", "--verify", "--timeout", "30"};
    for (const std::string& port : ports)
        args.insert(args.end(), {"--port", port});
    // Declared outside the callback so that it outlives it and can be joined after Run returns;
    // destroying a thread that was not joined would end the test program.
    std::thread interrupter;
    const PxcctlResult result = Run(args, [&](int pid) {
        // The callback only starts the thread and returns, leaving Run free to go on. pid is
        // captured by value because the callback's parameter is gone while the thread still waits.
        interrupter = std::thread([this, pid] {
            // Waits for every simulator before the signal, so that no run is stopped before its
            // configuration is out.
            for (auto& sim : sims)
                EXPECT_TRUE(sim->WaitForLine("request 00 FD 05 05"));
            ::kill(pid, SIGTERM);
        });
    });
    interrupter.join();
    EXPECT_EQ(result.status, 4) << result.err;
    // Below the 30 given to --timeout, so runs that merely waited their timeout out would fail
    // here.
    EXPECT_LT(result.took, std::chrono::seconds(20));
    const Strings table = Lines(result.out);
    ASSERT_EQ(table.size(), 3u) << result.out;
    for (std::size_t row = 1; row < table.size(); ++row) {
        std::istringstream columns(table[row]);
        std::string port, identity, backup, status;
        columns >> port >> identity >> backup >> status;
        EXPECT_EQ(status, "4") << table[row];
        ASSERT_TRUE(fs::exists(backup + ".json")) << table[row];
        std::ifstream in(backup + ".json");
        const std::string record((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(record.find("\"result\": \"not known\""), std::string::npos) << record;
    }
    for (const std::string& line : Lines(result.err))
        EXPECT_NE(line.find("Whether the Zone Controller took the configuration is not known"),
                  std::string::npos)
            << line;
    // Nothing was asked after the configuration command.
    for (auto& sim : sims) {
        ASSERT_TRUE(sim->Command("plug"));
        const Strings lines = sim->Lines();
        // Only what follows the first configuration request is searched, as requests before it say
        // nothing about a read-back. If it were missing, the range would be empty and none_of
        // true, but the interrupter has already waited for that request.
        const auto sent = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("request 00 FD 05 05", 0) == 0;
        });
        EXPECT_TRUE(std::none_of(sent, lines.end(), [](const std::string& line) {
            return line.rfind("request 00 FD 06 02", 0) == 0;
        }));
    }
}

// A crate of three installations, each setup verified once on its own controller: one send of
// all three, the ports in another order, gives each controller its own setup. A controller
// none of the setups belongs to, and a setup never verified, get nothing.
TEST_F(PxcctlMany, ACrateSendGivesEachControllerTheSetupLastVerifiedOnIt) {
    // Different serial bases make these three distinct controllers, which the matching of setups
    // to controllers depends on.
    const Strings ports = StartSims({{"--programmed"},
                                     {"--programmed", "--serial-base", "310000"},
                                     {"--programmed", "--serial-base", "420000"}});
    const Strings names = {"north.pxc", "south.pxc", "east.pxc"};
    // Each setup its own silence timeout, so that compare tells them apart.
    const auto write = [&](std::size_t i, int timeout) {
        CPxcconfigDoc doc;
        doc.SetSplitterCount(2);
        doc.SetSilenceTimeout(timeout);
        doc.SetMaxPagingDuration(5);
        doc.SetZoneCode(0, 0, 1);
        std::string error;
        ASSERT_TRUE(SaveSetup(Path(names[i]), doc, &error)) << error;
    };
    for (std::size_t i = 0; i < 3; ++i) {
        // Timeouts 10, 11 and 12 are verified first, then 20, 21 and 22 are saved without sending.
        // A controller the crate send missed would still hold the old value, and the compare below
        // would return 5.
        write(i, 10 + static_cast<int>(i));
        const PxcctlResult verified = Run({"send", names[i], "--port", ports[i], "--verify", "-q"});
        ASSERT_EQ(verified.status, 0) << verified.err;
    }
    // Changed since, each to be sent again.
    for (std::size_t i = 0; i < 3; ++i)
        write(i, 20 + static_cast<int>(i));
    // No setup stands at the same place as its controller: north.pxc is first, its port second.
    // Pairing by position would therefore get all three wrong.
    const PxcctlResult crate = Run({"send", names[0], names[1], names[2], "--verify", "--port",
                                    ports[2], "--port", ports[0], "--port", ports[1]});
    EXPECT_EQ(crate.status, 0) << crate.err;
    EXPECT_TRUE(crate.err.empty()) << crate.err;
    const Strings table = Lines(crate.out);
    ASSERT_EQ(table.size(), 4u) << crate.out;
    EXPECT_EQ(table[0].rfind("PORT ", 0), 0u) << table[0];
    for (const char* column : {"CONTROLLER", "SETUP", "BACKUP", "RESULT"})
        EXPECT_NE(table[0].find(column), std::string::npos) << table[0];
    // Rows follow the order of the ports, not of the setups: the first row must show ports[2] with
    // east.pxc.
    const std::size_t order[] = {2, 0, 1};
    for (std::size_t row = 0; row < 3; ++row) {
        const std::size_t i = order[row];
        std::istringstream columns(table[row + 1]);
        std::string port, controller, setup, backup, result;
        columns >> port >> controller >> setup >> backup >> result;
        EXPECT_EQ(port, ports[i]) << table[row + 1];
        EXPECT_EQ(setup, names[i]) << table[row + 1];
        // The folder is the setup's name without its extension, then the controller as the table
        // prints it, such as backups/north/ and the second column.
        EXPECT_EQ(backup.rfind(Path("data") + "/pxcconfig/backups/" +
                                   fs::path(names[i]).stem().string() + "/" + controller + "/",
                               0),
                  0u)
            << table[row + 1];
        EXPECT_EQ(result, "verified") << table[row + 1];
    }
    // Each controller holds its own, read back by compare.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Run({"compare", names[i], "--port", ports[i], "-q"}).status, 0) << names[i];
        // The neighbour's setup must differ, or the check above would prove little. For i = 2 the
        // neighbour is ports[0], which holds 20 while east.pxc says 22.
        EXPECT_EQ(Run({"compare", names[i], "--port", ports[(i + 1) % 3], "-q"}).status, 5)
            << names[i];
    }

    // A setup never verified, and a controller none of those given was verified on.
    CPxcconfigDoc fresh;
    fresh.SetSplitterCount(2);
    fresh.SetSilenceTimeout(10);
    fresh.SetMaxPagingDuration(5);
    std::string error;
    ASSERT_TRUE(SaveSetup(Path("fresh.pxc"), fresh, &error)) << error;
    const auto commands = [](CZcsimProcess& sim) {
        EXPECT_TRUE(sim.Command("plug"));
        const Strings lines = sim.Lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("request 00 FD 05 05", 0) == 0;
        });
    };
    // This controller has already had configurations from the sends above, so the count is
    // compared before and after instead of with zero.
    const auto sentToSecond = commands(*sims[1]);
    const PxcctlResult partial =
        Run({"send", names[0], "fresh.pxc", "--port", ports[0], "--port", ports[1]});
    EXPECT_EQ(partial.status, 3) << partial.err;
    const Strings rows = Lines(partial.out);
    // A heading, one row for each of the two ports, and one for the setup that found no
    // controller, with a dash in place of its port.
    ASSERT_EQ(rows.size(), 4u) << partial.out;
    // Without --verify the verdict is "programmed", not "verified".
    EXPECT_TRUE(rows[1].ends_with("  programmed")) << rows[1];
    EXPECT_EQ(rows[2].rfind(ports[1] + " ", 0), 0u) << rows[2];
    EXPECT_TRUE(rows[2].ends_with(
        "not sent: none of the setups given was last verified on this controller"))
        << rows[2];
    EXPECT_EQ(rows[3].rfind("- ", 0), 0u) << rows[3];
    EXPECT_TRUE(rows[3].ends_with("not sent: the setup has not been verified on any controller"))
        << rows[3];
    // Only the setup left over is reported on standard error; the controller left over shows in
    // its table row alone.
    EXPECT_EQ(Lines(partial.err),
              Strings{"pxcctl: fresh.pxc was not sent: the setup has not been verified on any "
                      "controller."});
    EXPECT_EQ(commands(*sims[1]), sentToSecond);
}

TEST(ManyControllers, TheWorstStatusIsAFailureBeforeDifferencesBeforeDone) {
    // The number alone does not decide: 5, for differences, beats only 0, so 5 and 2 give 2. Among
    // the other failures the higher wins, as 2 and 3 give 3. Several pairs put the worse status
    // first, so the order of the arguments is tried too.
    const struct {
        int a, b, worst;
    } cases[] = {{0, 0, 0}, {0, 5, 5}, {5, 0, 5}, {5, 2, 2}, {4, 5, 4},
                 {2, 3, 3}, {6, 4, 6}, {3, 2, 3}, {1, 5, 1}, {0, 6, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(WorseStatus(c.a, c.b), c.worst) << c.a << " " << c.b;
}

TEST(ManyControllers, EachRunGetsTheCommandForItsPortAlone) {
    Arguments args;
    std::string error;
    // The "--" ends the options, so a file name that begins with a dash is taken as an operand,
    // its space included.
    ASSERT_TRUE(ParseArguments({"send", "--all", "-j", "3", "--timeout", "1.5", "--verify",
                                "--no-backup", "-q", "--", "-odd name.pxc"},
                               &args, &error))
        << error;
    // Each run is the command for its port alone, with its record as JSON.
    const Arguments one = OneControllerArguments(args, "/dev/ttyUSB3");
    // The copy must no longer carry --all, or each run would again be one over several
    // controllers.
    EXPECT_FALSE(one.ManyControllers());
    EXPECT_EQ(one.Port(), "/dev/ttyUSB3");
    EXPECT_TRUE(one.json);
    EXPECT_EQ(one.command, Command::Send);
    EXPECT_EQ(one.operands, Strings{"-odd name.pxc"});
    EXPECT_EQ(one.timeout, args.timeout);
    EXPECT_TRUE(one.verify);
    EXPECT_TRUE(one.noBackup);

    SerialPortInfo ftdi;
    ftdi.device = "/dev/ttyUSB1";
    ftdi.ftdi = true;
    SerialPortInfo other;
    other.device = "/dev/ttyACM0";
    SerialPortInfo second = ftdi;
    second.device = "/dev/ttyUSB0";
    // The given order is kept, not sorted, and the port without the ftdi flag is dropped. The
    // parentheses around Strings keep the comma in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(AllFtdiPorts({ftdi, other, second}), (Strings{"/dev/ttyUSB1", "/dev/ttyUSB0"}));
}

} // namespace
