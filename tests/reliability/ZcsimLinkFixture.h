#pragma once

#include "BoxRecorder.h"
#include "ControllerLink.h"
#include "FrameCodec.h"
#include "LinkEventRecorder.h"
#include "MessageBox.h"
#include "PortDiscovery.h"
#include "TempFolder.h"
#include "ZcsimProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The real link against zcsim on a pseudo-terminal, with the main window's part played by
// a recorder that also sets the detected flag. Boxes are recorded and answered OK.
class ZcsimLinkFixture : public ::testing::Test {
protected:
    using Bytes = std::vector<std::uint8_t>;
    using Event = CLinkEventRecorder::Event;
    static constexpr unsigned kPeriodMs = 20;

    virtual std::vector<std::string> SimOptions() const { return {}; }

    void SetUp() override {
        ASSERT_TRUE(sim.Start(SimOptions()));
        // The link is told a path of ours, so that a test can move it to another simulator
        // without touching the environment while the worker reads it.
        ASSERT_TRUE(PointPortAt(sim.LinkPath()));
        ::setenv(kPortVariable, m_port.PathOf("port").c_str(), 1);
        link = std::make_unique<CControllerLink>(&events);
        events.SetDetectHook([this](int flag) { link->SetDetected(flag); });
        ASSERT_TRUE(link->Start(kPeriodMs));
        ASSERT_TRUE(events.WaitFor(Event::Connected, 1));
    }
    void TearDown() override {
        link->RequestStop();
        link->WaitStopped();
        link.reset();
        ::unsetenv(kPortVariable);
        sim.Stop();
    }

    // Replaces the port path in one step with a link to target.
    bool PointPortAt(const std::string& target) {
        const std::string next = m_port.PathOf("port.next");
        return ::symlink(target.c_str(), next.c_str()) == 0 &&
               ::rename(next.c_str(), m_port.PathOf("port").c_str()) == 0;
    }

    std::vector<BoxRequest> Boxes() { return m_boxes.Boxes(); }
    static std::string Hex(const Bytes& bytes) {
        std::string text;
        char cell[4];
        for (std::uint8_t b : bytes) {
            std::snprintf(cell, sizeof cell, "%s%02X", text.empty() ? "" : " ", b);
            text += cell;
        }
        return text;
    }
    // The frame the program's own encoder makes for body.
    static Bytes FrameOf(const Bytes& body) {
        FrameCodec codec;
        const int count = codec.EncodeFrame(body.data(), static_cast<int>(body.size()));
        return Bytes(codec.m_txBuffer, codec.m_txBuffer + count);
    }
    // A diagnostic message body carrying text.
    static Bytes DiagnosticBody(const std::string& text) {
        Bytes body = {0x00, 0xFD, 0x07, 0x0C, 0x00};
        for (char c : text)
            body.push_back(static_cast<std::uint8_t>(c));
        body.push_back(0);
        return body;
    }
    static Bytes BodyOf(const LinkMessage& message) {
        return message ? Bytes(message.get() + 1, message.get() + 1 + message[0]) : Bytes();
    }

    // Waits until the link has taken every byte the simulator put on the line. zcsim writes
    // the bytes of a command before it reads the next one, so a no-op command ("plug" while
    // plugged) is answered only once they are in the terminal; then its input queue, which
    // any open of it can count, must empty and stay empty for a few link periods.
    bool WaitLineDrained(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
        if (!sim.Command("plug"))
            return false;
        const int fd = ::open(sim.LinkPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int quiet = 0;
        while (quiet < 5 && std::chrono::steady_clock::now() < deadline) {
            int queued = -1;
            quiet = ::ioctl(fd, FIONREAD, &queued) == 0 && queued == 0 ? quiet + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodMs));
        }
        ::close(fd);
        return quiet >= 5;
    }

    // Takes messages until one equal to last has come; false when it does not come in time.
    bool TakeUntil(const Bytes& last, std::vector<Bytes>& taken,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int seen = events.Count(Event::MessageQueued);
        while (std::chrono::steady_clock::now() < deadline) {
            while (LinkMessage message = link->PopMessage()) {
                taken.push_back(BodyOf(message));
                if (taken.back() == last)
                    return true;
            }
            events.WaitFor(Event::MessageQueued, ++seen, std::chrono::milliseconds(200));
        }
        return false;
    }

    // Takes every message queued so far, once count of them have been queued in all.
    std::vector<Bytes> TakeMessages(int count) {
        EXPECT_TRUE(events.WaitFor(Event::MessageQueued, count));
        std::vector<Bytes> bodies;
        while (LinkMessage message = link->PopMessage())
            bodies.push_back(BodyOf(message));
        return bodies;
    }

    CZcsimProcess sim;
    CLinkEventRecorder events;
    std::unique_ptr<CControllerLink> link;

private:
    TempFolder m_port;
    CBoxRecorder m_boxes;
};
