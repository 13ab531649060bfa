#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoxRecorder.h"
#include "CurrentSetup.h"
#include "LinkMessage.h"
#include "MessageBox.h"
#include "OutputSink.h"
#include "pxcconfigDoc.h"

// A received message held exactly as the link queues it: N + 1 bytes and not one more, so a
// read past the body is caught by the address sanitizer.
class Received {
public:
    explicit Received(const std::vector<std::uint8_t>& body)
        : m_block(new std::uint8_t[body.size() + 1]) {
        m_block[0] = static_cast<std::uint8_t>(body.size());
        std::copy(body.begin(), body.end(), m_block.get() + 1);
    }
    LinkMessageView View() const { return LinkMessageView{m_block.get()}; }

private:
    LinkMessage m_block;
};

class RecordingSink : public COutputSink {
public:
    int AppendOutput(const std::string& text) override {
        lines.push_back(text);
        return 0;
    }
    std::vector<std::string> lines;
};

// An output list, a box handler that records every box and answers from a script (Ok, and
// Yes for a question, once the script is used up) and an open setup.
class ResponsesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetActiveView(&sink);
        SetCurrentSetup(&doc);
    }
    void TearDown() override {
        SetCurrentSetup(nullptr);
        SetActiveView(nullptr);
    }

    RecordingSink sink;
    CPxcconfigDoc doc;
    std::vector<BoxRequest> Boxes() const { return boxRecorder.Boxes(); }

    CBoxRecorder boxRecorder;
};
