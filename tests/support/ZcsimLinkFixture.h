#pragma once

#include "BoxRecorder.h"
#include "ControllerLink.h"
#include "LinkEventRecorder.h"
#include "MessageBox.h"
#include "TempFolder.h"
#include "ZcsimProcess.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The real link against zcsim on a pseudo-terminal, with the main window's part played by
// a recorder that also sets the detected flag. Boxes are recorded and answered OK.
class ZcsimLinkFixture : public ::testing::Test {
protected:
    using Bytes = std::vector<std::uint8_t>;
    using Event = CLinkEventRecorder::Event;
    static constexpr unsigned kPeriodMs = 20;

    virtual std::vector<std::string> SimOptions() const { return {}; }

    void SetUp() override;
    void TearDown() override;

    // Replaces the port path in one step with a link to target.
    bool PointPortAt(const std::string& target);

    std::vector<BoxRequest> Boxes() { return m_boxes.Boxes(); }
    static std::string Hex(const Bytes& bytes);
    // The frame the program's own encoder makes for body.
    static Bytes FrameOf(const Bytes& body);
    // A diagnostic message body carrying text.
    static Bytes DiagnosticBody(const std::string& text);
    static Bytes BodyOf(const LinkMessage& message);

    // Waits until the link has taken every byte the simulator put on the line. zcsim writes
    // the bytes of a command before it reads the next one, so a no-op command ("plug" while
    // plugged) is answered only once they are in the terminal; then its input queue, which
    // any open of it can count, must empty and stay empty for a few link periods.
    bool WaitLineDrained(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

    // Takes messages until one equal to last has come; false when it does not come in time.
    bool TakeUntil(const Bytes& last, std::vector<Bytes>& taken,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

    // Takes every message queued so far, once count of them have been queued in all.
    std::vector<Bytes> TakeMessages(int count);

    CZcsimProcess sim;
    CLinkEventRecorder events;
    std::unique_ptr<CControllerLink> link;

private:
    TempFolder m_port;
    CBoxRecorder m_boxes;
};
