/*
 * Tests the simulator's command line in three ways: as a shell command that runs to its end,
 * through ParseSimOptions inside the test process, and as a running CZcsimProcess that is given
 * commands. The exit status tells the outcomes apart: 0 for success, 1 when a running simulator
 * refuses a command or already holds the control path, and 2 for arguments that can't be used or a
 * control path nobody listens on.
 */
#include "SimOptions.h"
#include "ZcsimProcess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct RunResult {
    // Stays -1 if the command could not be started, which no exit status can equal.
    int status = -1;
    std::string output;
};

RunResult RunZcsim(const std::string& arguments) {
    RunResult result;
    // The shell splits the arguments at blanks, and error output is merged in so that one string
    // holds both streams.
    const std::string command = CZcsimProcess::BinaryPath() + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    std::size_t n;
    // Reads to the end before pclose, which waits for the program: a program blocked on a full
    // pipe would never finish.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A shell ended by a signal has no exit status and is reported as -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool Parse(std::vector<std::string> args, SimOptions* options, std::string* error) {
    // The program name goes in before any pointer is taken, since inserting moves the strings and
    // would leave earlier pointers dangling. The vector is a copy, so the parser gets writable
    // text that lives until it returns.
    args.insert(args.begin(), "zcsim");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return ParseSimOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

} // namespace

TEST(ZcsimCommandLineTest, HelpDocumentsEveryOptionAndCommand) {
    const RunResult run = RunZcsim("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* word :
         {"--link",          "--splitters",   "--class",        "--unreachable",
          "--firmware",      "--programmed",  "--unprogrammed", "--blank",
          "--address",       "--diag",        "--diag-every",   "--corrupt-every",
          "--noise",         "--split",       "--split-delay",  "--exit-on-eof",
          "unplug",          "plug",          "flood",          "corrupt",
          "frame",           "raw",           "unprogram",      "quit",
          "--store-differs", "store-differs", "ignore",         "unplug-at",
          "PXCCONFIG_PORT",  "--control",     "--send-control", "status"})
        EXPECT_NE(run.output.find(word), std::string::npos) << word;
}

TEST(ZcsimCommandLineTest, BadOptionsAreRefused) {
    // The rows cover a number one above the 17 splitters accepted below, an unknown class, an
    // unknown option, options without their value, a value that is not allowed, and a control path
    // with no command to send.
    for (const char* arguments :
         {"--splitters 18", "--class C", "--bogus", "--link", "--store-differs labels", "--control",
          "--send-control", "--send-control /tmp/zc0.control"}) {
        const RunResult run = RunZcsim(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.output.find("zcsim: "), std::string::npos) << arguments;
    }
}

TEST(ZcsimCommandLineTest, OptionsSetTheInstallation) {
    SimOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--splitters", "17", "--class", "B", "--programmed", "--firmware", "3.12",
                       "--corrupt-every", "4", "--link", "/tmp/x"},
                      &options, &error))
        << error;
    EXPECT_EQ(options.installation.splitters, 17);
    // Classes count from 0, so B is 1.
    EXPECT_EQ(options.installation.audioClass, 1);
    EXPECT_TRUE(options.programmed);
    // The version is two whole numbers around the dot, not a decimal fraction: 3.12 gives 3 and
    // 12.
    EXPECT_EQ(options.installation.firmwareMajor, 3);
    EXPECT_EQ(options.installation.firmwareMinor, 12);
    EXPECT_EQ(options.corruptEvery, 4);
    EXPECT_EQ(options.linkPath, "/tmp/x");
    // A firmware version takes a byte each part.
    ASSERT_TRUE(Parse({"--firmware", "255.255"}, &options, &error)) << error;
    EXPECT_EQ(options.installation.firmwareMajor, 255);
    EXPECT_EQ(options.installation.firmwareMinor, 255);
    // 256 is the first value that no longer fits in a byte.
    EXPECT_FALSE(Parse({"--firmware", "256.0"}, &options, &error));
}

TEST(ZcsimCommandLineTest, UnknownCommandIsAnsweredWithAnError) {
    CZcsimProcess sim;
    ASSERT_TRUE(sim.Start());
    EXPECT_FALSE(sim.Command("explode"));
    EXPECT_FALSE(sim.Command("noise lots"));
    EXPECT_TRUE(sim.Command("noise 3"));
    // Known commands with bad arguments: a missing or zero count, a word in place of a number, an
    // unknown value, and for status a single number, a first number of 0 or a second of 256.
    for (const char* refused : {"ignore", "ignore 0", "unplug-at x", "store-differs labels",
                                "status 1", "status 0 4", "status 1 256"})
        EXPECT_FALSE(sim.Command(refused)) << refused;
    // Accepted after all those refusals, which shows that a bad line does not end the simulator or
    // upset the commands after it.
    for (const char* taken :
         {"ignore 2", "unplug-at 3", "store-differs zone", "store-differs off", "status 2 11"})
        EXPECT_TRUE(sim.Command(taken)) << taken;
    EXPECT_TRUE(sim.Stop());
}

TEST(ZcsimCommandLineTest, CommandsOnTheControlPathAreCarriedOutAndAnsweredThere) {
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // creates.
    char folder[] = "/tmp/pxc-zcsim-control-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string control = std::string(folder) + "/zc.control";
    const std::string send = "--send-control " + control + " ";
    CZcsimProcess sim;
    ASSERT_TRUE(sim.Start({"--control", control}));

    struct Case {
        const char* command;
        int status;
        const char* answer;
    };
    // A success is answered with the command's first word alone, so "diag two words" gives "ok
    // diag", while an error repeats the whole line. The order counts: the simulator is unplugged
    // first and plugged in again by the second row.
    const Case cases[] = {
        {"unplug", 0, "ok unplug\n"},
        {"plug", 0, "ok plug\n"},
        {"diag two words", 0, "ok diag\n"},
        {"noise lots", 1, "error bad arguments: noise lots\n"},
        {"explode", 1, "error unknown command: explode\n"},
    };
    for (const Case& c : cases) {
        // Every command is sent by a new zcsim process, whose exit status reflects the answer: 0
        // for ok, 1 for error.
        const RunResult run = RunZcsim(send + c.command);
        EXPECT_EQ(run.status, c.status) << c.command;
        EXPECT_EQ(run.output, c.answer) << c.command;
    }
    // Carried out as if typed on its standard input.
    EXPECT_TRUE(sim.WaitForLine("unplugged"));
    EXPECT_TRUE(sim.WaitForLine("plugged "));

    // A second simulator may not take the same path.
    const RunResult second =
        RunZcsim("--link " + std::string(folder) + "/zc1 --control " + control);
    // The second simulator has a link path of its own, so the control path is the one thing the
    // two can clash over.
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.output.find("another zcsim listens on " + control), std::string::npos);

    // The answer to quit has to reach the sender before the simulator is gone.
    EXPECT_EQ(RunZcsim(send + "quit").output, "ok quit\n");
    EXPECT_TRUE(sim.Stop());
    // Gone with its simulator: nobody listens any more.
    EXPECT_FALSE(std::filesystem::exists(control));
    const RunResult orphan = RunZcsim(send + "unplug");
    // Here the sender itself fails, as the "zcsim: " prefix shows, so the status is 2 and not the
    // 1 of a refused command.
    EXPECT_EQ(orphan.status, 2);
    EXPECT_NE(orphan.output.find("zcsim: no zcsim listens on " + control), std::string::npos);
    std::filesystem::remove_all(folder);
}
