/*
 * Runs zcsim around one poll call that watches the signal pipe, standard input, the terminal and
 * the control socket with its clients. Bytes from the terminal go through the frame decoder to the
 * model; the model's answer passes the fault settings in Respond, becomes a frame in SendFrame and
 * waits in m_output until its time. Commands from both input paths meet in HandleCommand, which
 * changes the model, the fault counters or the same queue. Output leaves through WriteDue in queue
 * order, and unplugging empties the queue.
 */
#include "Simulator.h"

#include "SimFrames.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

// Does no more than wake poll, because a signal handler may call few functions and write is one of
// them. The pipe does not block; if it is full, a byte is already waiting, so the result does not
// matter.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
}

// A flood keeps this much queued so the terminal always has more to take.
constexpr std::size_t kFloodBacklog = 512;

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char cell[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(cell, sizeof cell, i ? " %02X" : "%02X", bytes[i]);
        text += cell;
    }
    return text;
}

bool ParseHex(std::istringstream& in, std::vector<std::uint8_t>* bytes) {
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(word.c_str(), &end, 16);
        if (*end != '\0' || value > 0xFF)
            return false;
        bytes->push_back(static_cast<std::uint8_t>(value));
    }
    return true;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

CSimulator::CSimulator(const SimOptions& options)
    : m_options(options), m_model(options.installation), m_pty(options.linkPath),
      m_control(options.controlPath) {
    if (options.programmed)
        m_model.Program(m_model.SampleConfiguration());
    else
        m_model.Unprogram(options.unprogrammed);
    m_model.SetStoreDiffers(options.storeDiffers);
}

int CSimulator::Run() {
    // The pipe must exist before the handlers that write to it are installed. SIGPIPE is ignored
    // further down so that writing to a client that has gone gives an error and does not end the
    // process.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    std::string error;
    // The control path is claimed before the terminal is made, so a refusal ends zcsim before Plug
    // has touched the link.
    if (!m_options.controlPath.empty() && !m_control.Listen(&error)) {
        std::fprintf(stderr, "zcsim: %s\n", error.c_str());
        return 1;
    }
    if (!m_pty.Plug(&error)) {
        std::fprintf(stderr, "zcsim: %s\n", error.c_str());
        return 1;
    }
    Say("link " + m_pty.LinkPath());
    if (!m_options.controlPath.empty())
        Say("control " + m_options.controlPath);
    Say("plugged " + m_pty.TerminalPath());
    m_nextDiag = Clock::now() + std::chrono::seconds(m_options.diagEverySeconds);
    while (m_running) {
        TopUpFlood();
        if (m_options.diagEverySeconds > 0 && Clock::now() >= m_nextDiag) {
            // While unplugged the message is skipped but its schedule still moves on; a time left
            // in the past would make poll return at once, again and again.
            if (m_pty.IsPlugged())
                SendFrame(CZoneControllerSim::DiagnosticBody(m_options.diagText), false, false);
            m_nextDiag = Clock::now() + std::chrono::seconds(m_options.diagEverySeconds);
        }
        WriteDue();
        // Signal pipe, standard input, terminal, control socket, then its clients.
        std::vector<pollfd> fds(4, pollfd{-1, 0, 0});
        fds[0] = {g_signalPipe[0], POLLIN, 0};
        // poll skips entries whose fd is -1, so a closed input or an unplugged terminal keeps its
        // slot and the clients still start at index 4.
        if (m_stdinOpen)
            fds[1] = {STDIN_FILENO, POLLIN, 0};
        if (m_pty.IsPlugged()) {
            // Asks for POLLOUT only when a chunk is due; otherwise a terminal with room would end
            // poll at once and keep the loop busy.
            const bool writable = !m_output.empty() && m_output.front().due <= Clock::now();
            fds[2] = {m_pty.MasterFd(), static_cast<short>(POLLIN | (writable ? POLLOUT : 0)), 0};
        }
        fds[3] = {m_control.ListenFd(), POLLIN, 0};
        for (const CControlSocket::Client& client : m_control.Clients())
            fds.push_back({client.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), PollTimeoutMs()) < 0 && errno != EINTR)
            return 1;
        if (fds[0].revents & POLLIN)
            break;
        if (fds[1].revents & (POLLIN | POLLHUP))
            ReadCommands();
        if (fds[2].revents & POLLIN)
            ReadTerminal();
        std::vector<CControlSocket::Client>& clients = m_control.Clients();
        // fds and clients match by position, so the list must not change until this loop is done:
        // ReadControl marks an ended client with fd -1, and DropClosed and Accept come afterwards.
        for (std::size_t i = 0; i < clients.size() && m_running; ++i) {
            if (fds[4 + i].revents & (POLLIN | POLLHUP | POLLERR))
                ReadControl(clients[i]);
        }
        m_control.DropClosed();
        if (fds[3].revents & POLLIN)
            m_control.Accept();
    }
    m_pty.Unplug();
    return 0;
}

int CSimulator::PollTimeoutMs() const {
    const auto now = Clock::now();
    Clock::time_point wake = Clock::time_point::max();
    if (now < m_floodUntil)
        wake = now + std::chrono::milliseconds(5);
    if (!m_output.empty() && m_output.front().due > now)
        wake = std::min(wake, m_output.front().due);
    if (m_options.diagEverySeconds > 0)
        wake = std::min(wake, m_nextDiag);
    if (wake == Clock::time_point::max())
        return -1;
    // Rounds up, because 0.4 ms rounded down to 0 would make the loop spin until the moment came.
    // A time already past becomes 0.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
    return static_cast<int>(std::max<long long>(ms, 0));
}

std::size_t CSimulator::PendingBytes() const {
    std::size_t total = 0;
    for (const Chunk& chunk : m_output)
        total += chunk.bytes.size();
    return total;
}

void CSimulator::ReadCommands() {
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // At the end of input poll would report the descriptor ready every time, so it is no
        // longer watched.
        m_stdinOpen = false;
        if (m_options.exitOnEof)
            m_running = false;
        return;
    }
    m_commandBuffer.append(buffer, static_cast<std::size_t>(n));
    TakeLines(m_commandBuffer, [this](const std::string& line) { HandleCommand(line); });
}

void CSimulator::ReadControl(CControlSocket::Client& client) {
    char buffer[512];
    const ssize_t n = ::read(client.fd, buffer, sizeof buffer);
    if (n <= 0) {
        if (n == 0 || errno != EAGAIN) {
            ::close(client.fd);
            client.fd = -1;
        }
        return;
    }
    client.pending.append(buffer, static_cast<std::size_t>(n));
    TakeLines(client.pending, [&client, this](const std::string& line) {
        CControlSocket::Answer(client, HandleCommand(line));
    });
}

// A buffer of "plug\r\nsta" hands over "plug" and keeps "sta" for the next read. Empty lines are
// dropped without an answer, and lines behind a "quit" are not carried out.
void CSimulator::TakeLines(std::string& buffer,
                           const std::function<void(const std::string&)>& handle) {
    std::size_t end;
    while (m_running && (end = buffer.find('\n')) != std::string::npos) {
        std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            handle(line);
    }
}

std::string CSimulator::HandleCommand(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::string rest;
    std::getline(in >> std::ws, rest);
    std::istringstream args(rest);
    int count = 1;
    bool ok = true;
    std::string error = "bad arguments: " + line;
    if (word == "quit") {
        m_running = false;
    } else if (word == "unplug") {
        Unplug();
    } else if (word == "plug") {
        ok = Plug(&error);
    } else if (word == "diag") {
        SendFrame(CZoneControllerSim::DiagnosticBody(rest), false, false);
    } else if (word == "flood") {
        ok = static_cast<bool>(args >> count) && count > 0;
        if (ok)
            m_floodUntil = Clock::now() + std::chrono::seconds(count);
    } else if (word == "noise") {
        ok = static_cast<bool>(args >> count) && count > 0;
        if (ok)
            SendNoise(count);
    } else if (word == "corrupt" || word == "split") {
        if (!rest.empty())
            ok = static_cast<bool>(args >> count) && count > 0;
        // These counts add up, so two "corrupt 2" lines spoil four responses, whereas ignore,
        // unplug-at and status start their count afresh.
        if (ok)
            (word == "corrupt" ? m_corruptNext : m_splitNext) += count;
    } else if (word == "frame" || word == "raw") {
        std::vector<std::uint8_t> bytes;
        ok = ParseHex(args, &bytes) && !bytes.empty();
        if (ok && word == "frame")
            SendFrame(bytes, false, false);
        else if (ok)
            Queue(bytes, Clock::now());
    } else if (word == "store-differs") {
        CZoneControllerSim::StoredField field{};
        ok = CZoneControllerSim::ParseStoredField(rest, &field);
        if (ok)
            m_model.SetStoreDiffers(field);
    } else if (word == "ignore" || word == "unplug-at") {
        ok = static_cast<bool>(args >> count) && count > 0;
        if (ok)
            (word == "ignore" ? m_ignoreIn : m_unplugIn) = count;
    } else if (word == "status") {
        int status = -1;
        ok =
            static_cast<bool>(args >> count >> status) && count > 0 && status >= 0 && status <= 255;
        if (ok) {
            m_statusIn = count;
            m_status = static_cast<std::uint8_t>(status);
        }
    } else if (word == "serial-base") {
        // The cable moved to another controller: other splitters answer from now on.
        int base = 0;
        ok = static_cast<bool>(args >> base) && base >= 1 && base <= 999000;
        if (ok)
            m_model.SetSerialBase(base);
    } else if (word == "unprogram") {
        ok = rest.empty() || rest == "blank";
        if (ok)
            m_model.Unprogram(rest.empty() ? CZoneControllerSim::Unprogrammed::NotProgrammed
                                           : CZoneControllerSim::Unprogrammed::NoSplitters);
    } else {
        ok = false;
        error = "unknown command: " + word;
    }
    const std::string answer = ok ? "ok " + word : "error " + error;
    Say(answer);
    // Sends what is due before the next line runs: with "noise 5" and "unplug" in one read, the
    // unplugging would otherwise clear the noise from the queue.
    WriteDue();
    return answer;
}

void CSimulator::ReadTerminal() {
    std::uint8_t buffer[256];
    const ssize_t n = ::read(m_pty.MasterFd(), buffer, sizeof buffer);
    for (ssize_t i = 0; i < n; ++i) {
        if (!m_decoder.DecodeRawByte(buffer[i]))
            continue;
        if (!m_decoder.m_frameValid) {
            Say("bad-frame");
            continue;
        }
        const std::vector<std::uint8_t> body(m_decoder.m_rxBuffer,
                                             m_decoder.m_rxBuffer + m_decoder.m_bodyCount);
        Say("request " + Hex(body));
        // Counts down to the chosen request and then rests at 0, which means off: after "unplug-at
        // 2" the first request leaves 1, the second reaches 0 and unplugs. Bad frames do not
        // count.
        const bool unplug = m_unplugIn > 0 && --m_unplugIn == 0;
        const bool ignore = m_ignoreIn > 0 && --m_ignoreIn == 0;
        if (unplug) {
            // The rest of what was read went with the terminal.
            Unplug();
            return;
        }
        const bool restatus = m_statusIn > 0 && --m_statusIn == 0;
        if (ignore) {
            Say("ignored");
            continue;
        }
        // The model acts before the status is replaced, so a valid configuration is stored even
        // when its answer carries another status. An ignored request does not get this far and
        // changes nothing in the model.
        std::vector<std::uint8_t> answer = m_model.Answer(body);
        if (restatus && answer.size() > static_cast<std::size_t>(BODY_OFFSET_STATUS))
            answer[BODY_OFFSET_STATUS] = m_status;
        m_requestBytes = BuildFrame(0, body, 0).size();
        Respond(answer);
    }
}

void CSimulator::Respond(const std::vector<std::uint8_t>& body) {
    if (body.empty())
        return;
    // With --corrupt-every 3 the responses 3, 6 and 9 are spoiled. A count from the corrupt
    // command is used up even by a response that would be spoiled anyway.
    ++m_responses;
    bool corrupt = m_options.corruptEvery > 0 && m_responses % m_options.corruptEvery == 0;
    if (m_corruptNext > 0) {
        --m_corruptNext;
        corrupt = true;
    }
    bool split = m_options.split;
    if (m_splitNext > 0) {
        --m_splitNext;
        split = true;
    }
    if (m_options.noiseBytes > 0)
        SendNoise(m_options.noiseBytes);
    Say("response " + Hex(body));
    SendFrame(body, corrupt, split);
}

void CSimulator::SendFrame(const std::vector<std::uint8_t>& body, bool corrupt, bool split) {
    std::vector<std::uint8_t> frame =
        BuildFrame(static_cast<std::uint8_t>(m_options.address), body, corrupt ? 0x5A5A : 0);
    auto now = Clock::now();
    if (m_options.lineSpeed) {
        // 10 bits a byte at 19 200 baud: the request's bytes, then the response's.
        const std::size_t bytes = m_requestBytes + frame.size();
        // 30 bytes in all take 30 * 10 * 1000000 / 19200 = 15625 microseconds. Dividing last keeps
        // the rounding below one microsecond.
        now += std::chrono::microseconds(bytes * 10 * 1000000 / 19200);
    }
    if (!split) {
        Queue(std::move(frame), now);
        return;
    }
    const auto half = static_cast<std::ptrdiff_t>(frame.size() / 2);
    Queue(std::vector<std::uint8_t>(frame.begin(), frame.begin() + half), now);
    Queue(std::vector<std::uint8_t>(frame.begin() + half, frame.end()),
          now + std::chrono::milliseconds(m_options.splitDelayMs));
}

void CSimulator::SendNoise(int count) {
    std::vector<std::uint8_t> noise;
    for (int i = 0; i < count; ++i) {
        // A linear congruential step from a fixed seed, so runs that draw the same amounts get the
        // same noise. The byte comes from bits 16 to 23, because the low bits of such a generator
        // repeat quickly.
        m_noiseSeed = m_noiseSeed * 1103515245u + 12345u;
        auto b = static_cast<std::uint8_t>(m_noiseSeed >> 16);
        // An escape byte could eat the start marker of the frame behind the noise.
        if (b == FRAME_ESCAPE)
            b = 0x55;
        noise.push_back(b);
    }
    Queue(std::move(noise), Clock::now());
}

// Output made while unplugged is dropped, not kept for the next plug. If a second half is due in
// 600 ms, an answer queued now waits until then too, and the front of the queue stays the next
// chunk due.
void CSimulator::Queue(std::vector<std::uint8_t> bytes, Clock::time_point due) {
    if (!m_pty.IsPlugged())
        return;
    // The wire keeps order: a chunk never leaves before the one queued ahead of it.
    if (!m_output.empty())
        due = std::max(due, m_output.back().due);
    m_output.push_back({due, std::move(bytes)});
}

void CSimulator::TopUpFlood() {
    if (Clock::now() >= m_floodUntil || !m_pty.IsPlugged())
        return;
    while (PendingBytes() < kFloodBacklog)
        SendFrame(CZoneControllerSim::DiagnosticBody("flood " + std::to_string(++m_floodCount)),
                  false, false);
}

// A partial write leaves the unsent rest at the front with its old time, so nothing overtakes it.
// A failed write keeps the whole chunk for a later round.
void CSimulator::WriteDue() {
    while (m_pty.IsPlugged() && !m_output.empty() && m_output.front().due <= Clock::now()) {
        Chunk& chunk = m_output.front();
        const ssize_t n = ::write(m_pty.MasterFd(), chunk.bytes.data(), chunk.bytes.size());
        if (n < 0)
            return;
        chunk.bytes.erase(chunk.bytes.begin(), chunk.bytes.begin() + n);
        if (!chunk.bytes.empty())
            return;
        m_output.pop_front();
    }
}

bool CSimulator::Plug(std::string* error) {
    if (!m_pty.IsPlugged() && !m_pty.Plug(error))
        return false;
    Say("plugged " + m_pty.TerminalPath());
    return true;
}

// Clearing the queue keeps the rest of a half-sent frame out of the next terminal. The model and
// the counts for corrupt, split, ignore and status are left alone and carry over to the next plug.
void CSimulator::Unplug() {
    m_output.clear();
    m_floodUntil = {};
    // A request cut off by the unplugging must not run into the next connection.
    m_decoder.ResetCodec();
    m_pty.Unplug();
    Say("unplugged");
}
