/*
 * Gives each test a running simulator with a real link attached, and helpers to build frames and
 * collect what the link queues. The simulator's path goes behind a symlink, the environment names
 * that symlink, and the link's worker opens it. The event recorder counts what the worker reports,
 * and tests wait on those counts before popping messages. Teardown goes the other way round,
 * ending the link before the simulator.
 */
#include "ZcsimLinkFixture.h"

#include "FrameCodec.h"
#include "PortDiscovery.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

void ZcsimLinkFixture::SetUp() {
    ASSERT_TRUE(sim.Start(SimOptions()));
    // The link is told a path of ours, so that a test can move it to another simulator
    // without touching the environment while the worker reads it.
    ASSERT_TRUE(PointPortAt(sim.LinkPath()));
    ::setenv(kPortVariable, m_port.PathOf("port").c_str(), 1);
    link = std::make_unique<CControllerLink>(&events);
    // Set before Start, since the worker may report an event as soon as it runs. The hook uses
    // link through this, so link has to exist whenever the hook is called.
    events.SetDetectHook([this](int flag) { link->SetDetected(flag); });
    ASSERT_TRUE(link->Start(kPeriodMs));
    ASSERT_TRUE(events.WaitFor(Event::Connected, 1));
}

void ZcsimLinkFixture::TearDown() {
    link->RequestStop();
    link->WaitStopped();
    link.reset();
    ::unsetenv(kPortVariable);
    sim.Stop();
}

bool ZcsimLinkFixture::PointPortAt(const std::string& target) {
    // symlink refuses a name that exists, so the new link is made beside the old one and renamed
    // over it. A reader meets the old target or the new one, never a missing path.
    const std::string next = m_port.PathOf("port.next");
    return ::symlink(target.c_str(), next.c_str()) == 0 &&
           ::rename(next.c_str(), m_port.PathOf("port").c_str()) == 0;
}

std::string ZcsimLinkFixture::Hex(const Bytes& bytes) {
    std::string text;
    char cell[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%s%02X", text.empty() ? "" : " ", b);
        text += cell;
    }
    return text;
}

ZcsimLinkFixture::Bytes ZcsimLinkFixture::FrameOf(const Bytes& body) {
    FrameCodec codec;
    const int count = codec.EncodeFrame(body.data(), static_cast<int>(body.size()));
    return Bytes(codec.m_txBuffer, codec.m_txBuffer + count);
}

ZcsimLinkFixture::Bytes ZcsimLinkFixture::DiagnosticBody(const std::string& text) {
    Bytes body = {0x00, 0xFD, 0x07, 0x0C, 0x00};
    for (char c : text)
        body.push_back(static_cast<std::uint8_t>(c));
    body.push_back(0);
    return body;
}

ZcsimLinkFixture::Bytes ZcsimLinkFixture::BodyOf(const LinkMessage& message) {
    // The first byte of a message counts the bytes after it, so it is left out of the body. A null
    // message gives an empty body.
    return message ? Bytes(message.get() + 1, message.get() + 1 + message[0]) : Bytes();
}

bool ZcsimLinkFixture::WaitLineDrained(std::chrono::milliseconds timeout) {
    if (!sim.Command("plug"))
        return false;
    const int fd = ::open(sim.LinkPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int quiet = 0;
    while (quiet < 5 && std::chrono::steady_clock::now() < deadline) {
        int queued = -1;
        // Five empty looks in a row, 20 ms apart, are needed; a waiting byte or a failed ioctl
        // sets the count back to 0.
        quiet = ::ioctl(fd, FIONREAD, &queued) == 0 && queued == 0 ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodMs));
    }
    ::close(fd);
    return quiet >= 5;
}

bool ZcsimLinkFixture::TakeUntil(const Bytes& last, std::vector<Bytes>& taken,
                                 std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int seen = events.Count(Event::MessageQueued);
    while (std::chrono::steady_clock::now() < deadline) {
        while (LinkMessage message = link->PopMessage()) {
            taken.push_back(BodyOf(message));
            if (taken.back() == last)
                return true;
        }
        // Waits for one message more than counted so far. The 200 ms limit brings the loop back to
        // the queue even when seen has run ahead of the real count.
        events.WaitFor(Event::MessageQueued, ++seen, std::chrono::milliseconds(200));
    }
    return false;
}

std::vector<ZcsimLinkFixture::Bytes> ZcsimLinkFixture::TakeMessages(int count) {
    EXPECT_TRUE(events.WaitFor(Event::MessageQueued, count));
    std::vector<Bytes> bodies;
    while (LinkMessage message = link->PopMessage())
        bodies.push_back(BodyOf(message));
    return bodies;
}
