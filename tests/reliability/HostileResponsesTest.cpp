// Hostile responses: every message type and function code, with bodies of every length the
// link accepts, handed to the dispatcher as the link queues them (a block of exactly N + 1
// bytes, so that the address sanitizer sees any read past the body). Nothing may crash, and
// the setup's stores keep their sizes whatever is decoded into them.

#include "CurrentSetup.h"
#include "Dispatcher.h"
#include "LinkMessage.h"
#include "MessageBox.h"
#include "OutputSink.h"
#include "pxcconfigDoc.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kMinLength = 3;
constexpr int kMaxLength = 185;
constexpr int kConfigFixedBytes = 66; // a configuration response of n zones has 66 + n bytes

class CountingSink : public COutputSink {
public:
    int AppendOutput(const std::string& text) override {
        ++lines;
        last = text;
        return 0;
    }
    long lines = 0;
    std::string last;
};

int Dispatch(const Bytes& body) {
    auto block = std::make_unique<std::uint8_t[]>(body.size() + 1);
    block[0] = static_cast<std::uint8_t>(body.size());
    std::copy(body.begin(), body.end(), block.get() + 1);
    return ProcessIncomming(LinkMessageView{block.get()});
}

class HostileResponses : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentSetup(&doc);
        SetActiveView(&sink);
        m_previous = SetMessageBoxHandler([this](const BoxRequest& request) {
            ++boxes;
            return request.buttons == BoxButtons::Ok ? BoxAnswer::Ok : answer;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(m_previous);
        SetActiveView(nullptr);
        SetCurrentSetup(nullptr);
    }
    ::testing::AssertionResult StoresKeepTheirSizes() const {
        if (doc.m_bgMusic.size() != kZoneCount || doc.m_labels.size() != kLabelCount ||
            doc.m_settings.size() != kSettingCount || doc.m_zoneGroups.size() != kGroupCount)
            return ::testing::AssertionFailure() << "a store changed its size";
        for (const auto& group : doc.m_zoneGroups)
            if (group.size() != kComponentCount)
                return ::testing::AssertionFailure() << "a group changed its size";
        for (int zone = 0; zone < kZoneCount; ++zone)
            if (doc.GetBgMusicZone(zone) != 0 && doc.GetBgMusicZone(zone) != 1)
                return ::testing::AssertionFailure() << "zone flag " << zone;
        return ::testing::AssertionSuccess();
    }
    // A body of the length whose header is type and code and whose other bytes follow fill.
    static Bytes Body(int length, std::uint8_t type, std::uint8_t code, int fill,
                      std::mt19937& random) {
        Bytes body(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            body[static_cast<std::size_t>(i)] =
                fill >= 0 ? static_cast<std::uint8_t>(fill) : static_cast<std::uint8_t>(random());
        if (length > 2)
            body[2] = type;
        if (length > 3)
            body[3] = code;
        return body;
    }

    CPxcconfigDoc doc;
    CountingSink sink;
    BoxAnswer answer = BoxAnswer::Yes;
    long boxes = 0;

private:
    BoxHandler m_previous;
};

// Every message type with the function codes that steer the query responses, every length,
// filled with zeros, with 0xFF and at random; prompts answered Yes and No, with and without
// an output list.
TEST_F(HostileResponses, EveryTypeCodeAndLength) {
    std::mt19937 random(185);
    long dispatched = 0;
    for (int type = 0; type < 256; ++type) {
        const bool handled = type >= 5 && type <= 7;
        const std::vector<int> codes =
            handled ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0x7F, 0xFF} : std::vector<int>{0};
        for (int code : codes) {
            for (int length = kMinLength; length <= kMaxLength; ++length) {
                for (int fill : {0x00, 0xFF, -1}) {
                    answer = (length + fill) % 2 ? BoxAnswer::No : BoxAnswer::Yes;
                    SetActiveView(length % 7 == 0 ? nullptr : &sink);
                    const Bytes body = Body(length, static_cast<std::uint8_t>(type),
                                            static_cast<std::uint8_t>(code), fill, random);
                    ASSERT_EQ(Dispatch(body), 0);
                    ++dispatched;
                }
                ASSERT_TRUE(StoresKeepTheirSizes())
                    << "type " << type << " code " << code << " length " << length;
            }
        }
    }
    EXPECT_GT(dispatched, 256L * 183 * 3);
    EXPECT_GT(sink.lines, 0);
}

// Configuration responses of every status whose configuration is decoded, whose zone count
// n runs past the body: refused with the length named, the setup untouched; and exactly
// long enough: decoded.
TEST_F(HostileResponses, ConfigurationWhoseZoneCountRunsPastTheBody) {
    const int decodedStatuses[] = {0, 2, 4, 5, 9, 12, 14, 15, 16};
    std::mt19937 random(66);
    for (int status : decodedStatuses) {
        // From 4 bytes on the function code is there to send it to the read-back.
        for (int length = kMinLength + 1; length <= kMaxLength; ++length) {
            // Every fifth count, and each count around the last one the body can hold.
            std::vector<int> counts;
            for (int n = 0; n < 256; ++n)
                if (n % 5 == 0 || std::abs(n - (length - kConfigFixedBytes)) <= 2)
                    counts.push_back(n);
            for (int n : counts) {
                Bytes body = Body(length, 6, 2, -1, random);
                if (length > 4)
                    body[4] = static_cast<std::uint8_t>(status);
                if (length > 6 && status == 2)
                    body[5] = 1; // not the never-programmed answer, so the prompt comes
                if (length > 61)
                    body[61] = static_cast<std::uint8_t>(n);
                doc.SetModifiedFlag(false);
                const long linesBefore = sink.lines;
                ASSERT_EQ(Dispatch(body), 0);
                ASSERT_TRUE(StoresKeepTheirSizes());
                const bool complete = length > 61 && kConfigFixedBytes + n <= length;
                if (!complete) {
                    EXPECT_FALSE(doc.IsModified())
                        << "status " << status << " length " << length << " n " << n;
                    ASSERT_GT(sink.lines, linesBefore);
                    EXPECT_EQ(sink.last, "ProcessConfigResp: Received message is too short (" +
                                             std::to_string(length) + " bytes).");
                } else {
                    EXPECT_TRUE(doc.IsModified())
                        << "status " << status << " length " << length << " n " << n;
                }
            }
        }
    }
}

// Without a setup or an output list nothing is decoded and nothing breaks.
TEST_F(HostileResponses, NoSetupAndNoOutputList) {
    SetCurrentSetup(nullptr);
    SetActiveView(nullptr);
    std::mt19937 random(0);
    for (int length = kMinLength; length <= kMaxLength; ++length)
        for (int type = 5; type <= 7; ++type)
            for (int code = 0; code <= 5; ++code)
                ASSERT_EQ(Dispatch(Body(length, static_cast<std::uint8_t>(type),
                                        static_cast<std::uint8_t>(code), -1, random)),
                          0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(StoresKeepTheirSizes());
}

} // namespace
