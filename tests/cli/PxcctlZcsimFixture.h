// The fixture of the tests that run pxcctl against zcsim on a real pseudo-terminal: one
// folder per test for its installations, files, keystroke logs and backups.
#pragma once

#include "BuildPaths.h"
#include "Json.h"
#include "PortLock.h"
#include "PxcctlRun.h"
#include "SetupArchive.h"
#include "ZcsimProcess.h"
#include "pxcconfigDoc.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pxcctl_zcsim {

namespace fs = std::filesystem;

// zcsim's two splitters by default, as a backup's folder names them.
constexpr const char* kSimController = "230001-QR-101_0252497f";

using Strings = std::vector<std::string>;

inline bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline Strings Lines(const std::string& text) {
    Strings lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The installations and files of one test, in a folder of its own; the keystroke logs and
// backups go there too.
class PxcctlZcsimTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/pxcctl-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
    }
    void TearDown() override {
        sim.Stop();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    void StartSim(const Strings& options) { ASSERT_TRUE(sim.Start(options)); }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    std::string Logs() const { return Path("logs"); }

    PxcctlResult Run(Strings args) {
        if (sim.IsRunning())
            args.insert(args.end(), {"--port", sim.LinkPath()});
        return Offline(args);
    }
    PxcctlResult Offline(const Strings& args) {
        return RunPxcctl(args,
                         {"PXCCONFIG_LOG_DIR=" + Logs(), "PXCCONFIG_PORT=",
                          "XDG_CONFIG_HOME=" + Path("config"), "XDG_DATA_HOME=" + Path("data")},
                         m_folder);
    }

    // A setup the simulated installation (two splitters, class A unless told) accepts.
    std::string WriteSetup(const std::string& name, int splitters = 2, int audioClass = 0,
                           int silenceTimeout = 10) {
        CPxcconfigDoc doc;
        doc.SetAudioClass(audioClass);
        doc.SetSplitterCount(splitters);
        doc.SetSilenceTimeout(silenceTimeout);
        doc.SetMaxPagingEnabled(1);
        doc.SetMaxPagingDuration(5);
        doc.SetGroupLabel("K\xFC"
                          "che",
                          0);
        doc.SetZoneCode(0, 0, 1);
        doc.SetZoneCode(0, 1, 71);
        doc.SetZoneCode(1, 0, 2);
        doc.SetBgMusicZone(1, 1);
        doc.StampSavedVersion();
        return Write(name, doc);
    }
    std::string Write(const std::string& name, CPxcconfigDoc& doc) {
        std::vector<std::uint8_t> bytes;
        CSetupArchive archive(bytes);
        doc.Serialize(archive);
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string RunLogs() const {
        std::string text;
        for (const auto& entry : fs::directory_iterator(Logs())) {
            if (entry.path().filename().string().rfind("pxcctl_", 0) == 0)
                text += Read(entry.path().string());
        }
        return text;
    }

    // The window on zcsim's port with a setup to open, so start-up asks nothing and goes on to
    // start the link; its pid, or -1.
    pid_t StartWindow() {
        std::vector<std::string> args = {PxcconfigProgram(), WriteSetup("site.pxc")};
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
            env.emplace_back(*entry);
        env.insert(env.end(),
                   {"QT_QPA_PLATFORM=offscreen", "PXCCONFIG_NOSPLASH=1",
                    "PXCCONFIG_PORT=" + sim.LinkPath(), "PXCCONFIG_LOG_DIR=" + Logs(),
                    "XDG_CONFIG_HOME=" + Path("config"), "XDG_DATA_HOME=" + Path("data")});
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addchdir_np(&actions, m_folder.c_str());
        pid_t window = -1;
        if (::posix_spawn(&window, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            window = -1;
        ::posix_spawn_file_actions_destroy(&actions);
        return window;
    }
    // pxcctl info until it finds the port held (exit 2): the window, started under a sanitizer
    // on a busy machine, may take many seconds to open it.
    PxcctlResult WaitForTheWindowsPort() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        PxcctlResult result = Run({"info"});
        while (result.status != 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            result = Run({"info"});
        }
        return result;
    }

    CZcsimProcess sim;
    std::string m_folder;
};

inline void ExpectOneErrorLine(const PxcctlResult& result, int status, const std::string& part) {
    EXPECT_EQ(result.status, status) << result.err;
    ASSERT_EQ(result.ErrorLines().size(), 1u) << result.err;
    EXPECT_TRUE(Has(result.err, part)) << result.err << " lacks " << part;
    EXPECT_EQ(result.err.rfind("pxcctl: ", 0), 0u) << result.err;
}

} // namespace pxcctl_zcsim
