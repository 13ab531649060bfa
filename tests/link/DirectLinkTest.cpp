/*
 * Checks that a CDirectLink answers a request only with what arrives after it was sent, using a
 * scripted port and frames built by the codec itself.
 */
#include "DirectLink.h"
#include "ScriptedPort.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Framed(const Bytes& body) {
    // A new codec has received nothing, so the frames carry address 0x00.
    FrameCodec codec;
    const int count = codec.EncodeFrame(body.data(), static_cast<int>(body.size()));
    return Bytes(codec.m_txBuffer, codec.m_txBuffer + count);
}

const Bytes kVerdictOk = {0x00, 0xFD, 0x05, 0x05, 0x00};
const Bytes kVerdictRefused = {0x00, 0xFD, 0x05, 0x05, 0x05};
const Bytes kCommand = {0x00, 0xFD, 0x05, 0x05, 0x00, 0x01};

// What came in before a request went out, whole frames and a frame begun, is not its answer.
TEST(DirectLinkTest, WhatArrivedBeforeTheRequestIsDropped) {
    auto owned = std::make_unique<CScriptedPort>();
    CScriptedPort* port = owned.get();
    CDirectLink link(std::move(owned));
    ASSERT_TRUE(link.Open());
    Bytes stale = Framed(kVerdictOk);
    const Bytes begun = Framed(kVerdictOk);
    // Four bytes are marker, address and length. A decoder still in this frame would drop the
    // answer's marker and take its next five bytes as the body.
    stale.insert(stale.end(), begun.begin(), begun.begin() + 4);
    port->Feed(stale);

    ASSERT_TRUE(link.Send(kCommand.data(), static_cast<int>(kCommand.size())));
    port->Feed(Framed(kVerdictRefused));
    const LinkMessage answer =
        link.Receive(CDirectLink::Clock::now() + std::chrono::milliseconds(500));
    ASSERT_TRUE(answer);
    // The two verdicts differ only in their last byte, which tells the answer from the stale
    // frame.
    EXPECT_EQ(Bytes(answer.get() + 1, answer.get() + 1 + answer[0]), kVerdictRefused);
}

} // namespace
