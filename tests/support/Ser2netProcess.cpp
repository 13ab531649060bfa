/*
 * Runs a real ser2net as a child process for a test, and relays TCP with a fixed delay to imitate
 * a slow link. Start writes a configuration into a temporary folder, spawns the program on it and
 * polls until the port is listening. The folder outlives Kill, and a caller that passes the old
 * port to Start gets the server back at the same address. The proxy relays on a thread of its own,
 * which starts once the listener is ready and is joined before the listener is closed.
 */
#include "Ser2netProcess.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kProgram = "/usr/sbin/ser2net";

int BoundLoopbackSocket(int port) {
    // Close-on-exec keeps the socket out of a ser2net spawned while it is open; an inherited copy
    // would hold the port after this process had closed its own.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 leaves the choice to the kernel, and LocalPort then tells which port it took.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int LocalPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Whether something listens on the port, read from the kernel's table: a probing connection
// would make ser2net open the device, and for a moment after refuse the next client.
bool Listening(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    char wanted[16];
    // The table gives a port as four upper-case hex digits after the address: 8080 is looked for
    // as ":1F90", the last five characters of "0100007F:1F90".
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // 0A is the kernel's code for a listening socket; a mere connection on the same local port
        // has another state and does not count.
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == wanted)
            return true;
    }
    return false;
}

int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // Without Nagle's algorithm small writes leave at once, so the delay a test sees is the
    // proxy's own.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

} // namespace

int FreeLoopbackPort() {
    // The socket is bound only to learn a port number, and is closed again so that the caller's
    // server can bind it.
    const int fd = BoundLoopbackSocket(0);
    const int port = LocalPort(fd);
    ::close(fd);
    return port;
}

CSer2netProcess::~CSer2netProcess() {
    // The process goes first, since its log and configuration are in the folder. The error_code
    // form of remove_all reports a failure without throwing out of the destructor.
    Kill();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool CSer2netProcess::Available() {
    return ::access(kProgram, X_OK) == 0;
}

bool CSer2netProcess::Start(const std::string& device, Mode mode, int port,
                            const std::vector<std::string>& options, const std::string& line) {
    Kill();
    char folder[] = "/tmp/pxc-ser2net-XXXXXX";
    // mkdtemp fills in the X's of the array in place. A later Start finds m_folder set, skips the
    // call and writes its files over the earlier ones.
    if (m_folder.empty() && !::mkdtemp(folder))
        return false;
    if (m_folder.empty())
        m_folder = folder;
    m_mode = mode;
    m_port = port > 0 ? port : FreeLoopbackPort();
    const std::string config = m_folder + "/ser2net.yaml";
    {
        // The stream lives in a block of its own so that the file is flushed and closed before
        // ser2net is spawned to read it.
        std::ofstream out(config);
        out << "connection: &controller\n"
            << "  accepter: " << (mode == Mode::Rfc2217 ? "telnet(rfc2217),tcp," : "tcp,")
            << "127.0.0.1," << m_port << "\n"
            << "  connector: serialdev," << device << "," << line << ",local\n";
        if (!options.empty())
            out << "  options:\n";
        for (const std::string& option : options)
            out << "    " << option << "\n";
        if (!out)
            return false;
    }
    // -n: in the foreground; -d: no daemon, messages on standard error (kept for a failure).
    std::vector<std::string> args = {
        kProgram, "-n", "-d", "-c", config, "-P", m_folder + "/ser2net.pid"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged until the spawn; the
    // null added below ends the list.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in order: standard output must be the log before
    // standard error is made a copy of it.
    const std::string log = m_folder + "/ser2net.log";
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0600);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const bool spawned =
        ::posix_spawn(&m_pid, kProgram, &actions, nullptr, argv.data(), environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    // A failed spawn leaves no process id to rely on, and Kill must not signal whatever m_pid
    // holds then.
    if (!spawned) {
        m_pid = -1;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Listening(m_port)) {
        int status = 0;
        // A server that exits early, on a bad configuration for instance, is noticed here rather
        // than after ten seconds. This call has already reaped it, so the id is forgotten and Kill
        // leaves it alone.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        // On a timeout m_pid stays set, so the next Kill, Start or the destructor ends the
        // process.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void CSer2netProcess::Kill() {
    // To kill(), 0 and -1 mean a whole group or every process that may be signalled, so they must
    // not get through.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

std::string CSer2netProcess::Address() const {
    return std::string(m_mode == Mode::Rfc2217 ? "rfc2217://" : "tcp://") +
           "127.0.0.1:" + std::to_string(m_port);
}

CDelayingProxy::CDelayingProxy(int targetPort, std::chrono::milliseconds oneWayDelay)
    : m_targetPort(targetPort), m_delay(oneWayDelay) {
    m_listener = BoundLoopbackSocket(0);
    ::listen(m_listener, 4);
    m_port = LocalPort(m_listener);
    // The thread starts last because Serve uses the listener at once.
    m_thread = std::thread([this] { Serve(); });
}

CDelayingProxy::~CDelayingProxy() {
    // Serve looks at the flag between polls of at most 20 ms, so the join is short; the listener
    // must stay open until then.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

// One client at a time; each chunk read from one side is written to the other once its delay
// has passed.
void CDelayingProxy::Serve() {
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point due;
        std::vector<char> bytes;
    };
    while (!m_stop) {
        pollfd wait{m_listener, POLLIN, 0};
        if (::poll(&wait, 1, 20) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = ConnectLoopback(m_targetPort);
        if (client < 0 || server < 0) {
            ::close(client);
            ::close(server);
            continue;
        }
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const int ends[2] = {client, server};
        std::deque<Chunk> toward[2]; // toward[i]: waiting to be written to ends[i]
        bool open = true;
        while (open && !m_stop) {
            pollfd sides[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            ::poll(sides, 2, 5);
            for (int i = 0; i < 2 && open; ++i) {
                if (!(sides[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[4096];
                // A result of 0 means that this end has closed and a negative one that it failed;
                // either ends the relay for both ends. Bytes from the client (i = 0) are queued in
                // toward[1], for the server, and the other way round.
                const ssize_t n = ::recv(ends[i], buffer, sizeof buffer, 0);
                if (n <= 0)
                    open = false;
                else
                    toward[1 - i].push_back({Clock::now() + m_delay, {buffer, buffer + n}});
            }
            for (int i = 0; i < 2; ++i) {
                // The delay is the same for every chunk, so the front one is due first. With a
                // delay of 50 ms, bytes read at 100 ms go out on the first pass at or after 150
                // ms.
                while (!toward[i].empty() && toward[i].front().due <= Clock::now()) {
                    const auto& bytes = toward[i].front().bytes;
                    ::send(ends[i], bytes.data(), bytes.size(), MSG_NOSIGNAL);
                    toward[i].pop_front();
                }
            }
        }
        ::close(client);
        ::close(server);
    }
}
