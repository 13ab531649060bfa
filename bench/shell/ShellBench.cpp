// The program against a minimal Qt Widgets window started the same way (time to the window
// shown, peak memory), its idle CPU with the link polling, and the Send Configuration round
// trip with zcsim against the wire time plus two polling periods plus the idle pump.
//
// Each start runs in a fresh process: this program started again with --child MODE.

#include "EventLoopWait.h"
#include "GuardedApplication.h"
#include "IdleDispatcher.h"
#include "MainFrm.h"
#include "MessageBox.h"
#include "PxcconfigApp.h"
#include "ZcsimProcess.h"
#include "pxcconfigDoc.h"
#include "resource.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWindow>

#include <sstream>
#include <thread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBaud = 19200.0;
constexpr double kBitsPerByte = 10.0;  // start, 8 data, stop
// Added once per frame to the body bytes. Bytes the codec adds by escaping are not counted in the
// reference time.
constexpr double kFrameOverhead = 6.0; // start marker, address, length, CRC, end

// Notes the first paint of a main window: "shown" means exposed and painted, for both.
class PaintWatch : public QObject {
public:
    // Goes from false to true once and is never reset, so a paint that comes before RunChild
    // starts waiting is not lost.
    bool painted = false;

protected:
    // Installed on the application, the filter sees the events of every object, hence the cast to
    // QMainWindow. The base class returns false, so the paint still reaches the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched))
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Child: starts a window and writes "shown" to the pipe once it is exposed and painted, then
// ends, or with idle keeps running until it is killed.
int RunChild(const std::string& mode, int argc, char** argv) {
    // Nobody is there to press a button: each box is answered Ok at once, including one raised
    // during InitInstance.
    SetMessageBoxHandler([](const BoxRequest&) { return BoxAnswer::Ok; });
    CGuardedApplication application(argc, argv);
    PaintWatch watch;
    // Installed before either window exists, so the first paint cannot be missed.
    application.installEventFilter(&watch);
    // Both window owners are declared after application and are therefore destroyed before it, as
    // Qt requires of widgets.
    std::unique_ptr<CPxcconfigApp> app;
    std::unique_ptr<QMainWindow> minimal;
    QWidget* window = nullptr;
    if (mode == "minimal") {
        // The smallest window that shows a text: a main window with one label.
        minimal = std::make_unique<QMainWindow>();
        minimal->setWindowTitle(QStringLiteral("Minimal"));
        minimal->setCentralWidget(new QLabel(QStringLiteral("Minimal window")));
        minimal->showMaximized();
        window = minimal.get();
    } else {
        app = std::make_unique<CPxcconfigApp>();
        // Nothing has been written to the pipe here. It closes with the process, the parent's read
        // returns 0, and secondsToShown stays 0.
        if (!app->InitInstance({}))
            return 2;
        window = app->MainFrame();
    }
    WaitUntil([window, &watch] {
        return watch.painted && window->windowHandle() && window->windowHandle()->isExposed();
    });
    // SpawnChild puts the number of the pipe's write end here. Without the variable the child runs
    // the same way but reports to nobody.
    const char* fd = std::getenv("PXC_BENCH_FD");
    if (fd) {
        const int out = std::atoi(fd);
        [[maybe_unused]] const auto written = ::write(out, "shown\n", 6);
        ::close(out);
    }
    // The event loop keeps the program alive and working while BM_IdleCpu samples it. That
    // benchmark ends it with SIGKILL, so ExitInstance is not reached in this mode.
    if (mode == "idle")
        return CGuardedApplication::exec();
    if (app)
        app->ExitInstance();
    return 0;
}

struct ChildRun {
    double secondsToShown = 0;
    long peakKiB = 0;
};

// Starts this program as a child in the mode and waits for "shown"; ends it unless it idles.
pid_t SpawnChild(const std::string& mode, int* readFd, const std::vector<std::string>& env) {
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    for (const std::string& extra : env)
        environment.push_back(extra);
    // The pipe's ends are inherited across the spawn under the same numbers, so passing the number
    // as text is enough.
    environment.push_back("PXC_BENCH_FD=" + std::to_string(fds[1]));
    // The pointers are taken only once environment is complete: a later push_back could move the
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", flag = "--child", modeArg = mode;
    char* argv[] = {self.data(), flag.data(), modeArg.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0)
        pid = -1;
    ::close(fds[1]);
    *readFd = fds[0];
    return pid;
}

// The clock starts before the spawn, so process creation and library loading count as start-up. It
// stops when the first bytes arrive, before the child shuts down.
ChildRun RunOnce(const std::string& mode, const std::vector<std::string>& env) {
    ChildRun run;
    int fd = -1;
    const auto start = Clock::now();
    const pid_t pid = SpawnChild(mode, &fd, env);
    char buffer[16] = {};
    if (pid > 0 && ::read(fd, buffer, sizeof buffer) > 0)
        run.secondsToShown = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(fd);
    int status = 0;
    rusage usage{};
    if (pid > 0)
        ::wait4(pid, &status, 0, &usage);
    // Linux gives ru_maxrss in KiB. The value covers the child's whole life, its shutdown
    // included.
    run.peakKiB = usage.ru_maxrss;
    return run;
}

// Filled by the benchmarks and printed by main. A benchmark that was filtered out leaves no key,
// which is why main asks count() first: operator[] would insert a 0.
std::map<std::string, double> g_results;

// The environment of a child: offscreen, no splash, its own folders, no device.
std::vector<std::string> ChildEnvironment(const QTemporaryDir& folder) {
    const std::string path = folder.path().toStdString();
    // PXCCONFIG_PORT has to stay last: BM_IdleCpu replaces env.back() with the port of its zcsim.
    return {"QT_QPA_PLATFORM=offscreen", "PXCCONFIG_NOSPLASH=1", "PXCCONFIG_LOG_DIR=" + path,
            "XDG_CONFIG_HOME=" + path, "PXCCONFIG_PORT=" + path + "/no-device"};
}

// Reports the time measured by RunOnce instead of the loop's own, which would include the child's
// shutdown. Time is kept as a mean over the starts, memory as the highest peak.
void BM_Startup(benchmark::State& state, const std::string& mode) {
    QTemporaryDir folder;
    const auto env = ChildEnvironment(folder);
    long peak = 0;
    double total = 0;
    for (auto _ : state) {
        const ChildRun run = RunOnce(mode, env);
        state.SetIterationTime(run.secondsToShown);
        peak = std::max(peak, run.peakKiB);
        total += run.secondsToShown;
    }
    state.counters["peak_KiB"] = static_cast<double>(peak);
    g_results["startup_" + mode] = total / static_cast<double>(state.iterations());
    g_results["peak_" + mode] = static_cast<double>(peak);
}

// CPU time of every thread of the process, from the scheduler's nanosecond counts.
double CpuSeconds(pid_t pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double seconds = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream stat(tasks.filePath(task + QStringLiteral("/schedstat")).toStdString());
        long long runNs = 0;
        if (stat >> runNs)
            seconds += static_cast<double>(runNs) / 1e9;
    }
    return seconds;
}

// Takes the CPU time used between two samples of one running child. With 0.03 s used over 30 s the
// result is 0.1 %. Start-up and the settling time lie before the first sample and do not count.
void BM_IdleCpu(benchmark::State& state) {
    CZcsimProcess sim;
    if (!sim.Start({"--programmed"})) {
        state.SkipWithError("zcsim did not start");
        return;
    }
    QTemporaryDir folder;
    auto env = ChildEnvironment(folder);
    env.back() = "PXCCONFIG_PORT=" + sim.LinkPath();
    for (auto _ : state) {
        int fd = -1;
        const pid_t pid = SpawnChild("idle", &fd, env);
        char buffer[16] = {};
        // Blocks until the child reports its window shown, so the settling time starts from there.
        [[maybe_unused]] const auto got = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        // Settle: the first polling periods open the device.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double before = CpuSeconds(pid);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
        const double used = CpuSeconds(pid) - before;
        if (::kill(pid, 0) != 0)
            state.SkipWithError("the program ended early");
        // The sleep can overrun, so the share is taken of the time measured, not of the time asked
        // for.
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100.0 * used / wall;
        g_results["idle_cpu_percent"] = 100.0 * used / wall;
    }
    sim.Stop();
}

// In this process: the program on zcsim, Send Configuration until the verdict box.
void BM_SendRoundTrip(benchmark::State& state) {
    CZcsimProcess sim;
    if (!sim.Start()) {
        state.SkipWithError("zcsim did not start");
        return;
    }
    QTemporaryDir folder;
    // The setup is saved under a relative name, so this puts it in the temporary folder.
    QDir::setCurrent(folder.path());
    qputenv("PXCCONFIG_PORT", QByteArray::fromStdString(sim.LinkPath()));
    qputenv("PXCCONFIG_LOG_DIR", folder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    qputenv("PXCCONFIG_NOSPLASH", "1");
    {
        // Exists only to write setup.pxc; it is gone before the program starts.
        CPxcconfigDoc setup;
        setup.SetSplitterCount(2);
        setup.SetSilenceTimeout(10);
        setup.SetMaxPagingDuration(1);
        setup.OnSaveDocument("setup.pxc");
    }
    std::atomic<int> verdicts{0};
    SetMessageBoxHandler([&](const BoxRequest& box) {
        // The comparison is exact: if the program's wording changes, the verdict is no longer
        // counted. Other boxes are answered Ok too, but do not end the wait.
        if (box.text == "Zone Controller was successfully programmed.")
            ++verdicts;
        return BoxAnswer::Ok;
    });
    auto app = std::make_unique<CPxcconfigApp>();
    app->InitInstance({});
    CMainFrame* frame = app->MainFrame();
    // Connecting comes before the first send, so that it is not timed as part of a round trip.
    if (!WaitUntil(
            [frame] { return frame->ConnectionText() == "Zone Controller is connected."; })) {
        state.SkipWithError("not connected");
        return;
    }
    double measured = 0;
    double reference = 0;
    for (auto _ : state) {
        // Taken before the trigger, so a verdict that arrives while trigger() is still running is
        // noticed too.
        const int before = verdicts;
        const auto start = Clock::now();
        frame->Command(IDC_SEND_CONFIG)->trigger();
        WaitUntil([&] { return verdicts > before; });
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        std::string request, response;
        // The logged frames are fetched after the clock has stopped, so waiting for them does not
        // lengthen the trip.
        sim.WaitForLine("request", CZcsimProcess::kTimeout, &request);
        sim.WaitForLine("response", CZcsimProcess::kTimeout, &response);
        // "request 00 FD ..." : three characters per body byte.
        const double bytes = (static_cast<double>(request.size() - 7) / 3.0 + kFrameOverhead) +
                             (static_cast<double>(response.size() - 8) / 3.0 + kFrameOverhead);
        // "request 00 FD 06 01" has 19 characters; less 7 that is 12, so 4 body bytes, or 10 with
        // the overhead. At 10 bits each they take about 5.2 ms.
        const double wire = bytes * kBitsPerByte / kBaud;
        measured += seconds;
        reference += wire + 2 * CPxcconfigApp::kPollingPeriodMs / 1000.0 +
                     CIdleDispatcher::kPumpMilliseconds / 1000.0;
    }
    // A quotient of sums, not a mean of each trip's ratio, so one odd trip weighs only by its
    // length.
    g_results["roundtrip_ratio"] = measured / reference;
    g_results["roundtrip_ms"] = 1000.0 * measured / static_cast<double>(state.iterations());
    state.counters["ratio"] = measured / reference;
    // The program is shut down and destroyed while zcsim still runs, so its port does not vanish
    // under it.
    app->ExitInstance();
    app.reset();
    sim.Stop();
}

} // namespace

BENCHMARK_CAPTURE(BM_Startup, minimal, std::string("minimal"))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
// The name shown is pxcconfig, but the mode "app" forms the keys startup_app and peak_app that
// main looks up.
BENCHMARK_CAPTURE(BM_Startup, pxcconfig, std::string("app"))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
// The argument is the sampling time in seconds. The text "over 30 s" in main is fixed and has to
// change with it.
BENCHMARK(BM_IdleCpu)->Arg(30)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SendRoundTrip)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Comes before anything else: RunChild makes its own application object, and Qt allows one per
    // process.
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], argc, argv);
    // Qt picks its platform when the application is constructed, so this has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CGuardedApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_results.count("startup_app") && g_results.count("startup_minimal"))
        std::printf("start-up: %.1f ms against %.1f ms, ratio %.2f (target <= 1.5)\n",
                    1000 * g_results["startup_app"], 1000 * g_results["startup_minimal"],
                    g_results["startup_app"] / g_results["startup_minimal"]);
    if (g_results.count("peak_app") && g_results.count("peak_minimal"))
        std::printf("peak memory: %.0f KiB against %.0f KiB, ratio %.2f (target <= 1.5)\n",
                    g_results["peak_app"], g_results["peak_minimal"],
                    g_results["peak_app"] / g_results["peak_minimal"]);
    if (g_results.count("idle_cpu_percent"))
        std::printf("idle CPU over 30 s, link polling: %.3f %% of one core (target < 1 %%)\n",
                    g_results["idle_cpu_percent"]);
    if (g_results.count("roundtrip_ratio"))
        std::printf("Send Configuration round trip: %.0f ms, ratio %.2f to wire + 2 periods + "
                    "pump (target <= 1.1)\n",
                    g_results["roundtrip_ms"], g_results["roundtrip_ratio"]);
    // A missed target shows only in the printed figures; the exit status stays 0.
    return 0;
}
