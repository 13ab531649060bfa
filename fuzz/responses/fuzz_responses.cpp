// Arbitrary received bodies (3 to 185 bytes, as the link accepts them) into the dispatcher,
// against an open setup. The block is exactly N + 1 bytes, so any read past the body is
// caught; the setup's stores must keep their sizes whatever is decoded into them.
//
// body[0] and body[1] are not looked at by the handlers, so they steer the run: an odd
// body[0] answers No to every prompt, and body[1] = 0 runs without an output list.
//
// Every body is also read as a configuration response by the plain decoder, whose value
// must stay within what the setup and the configuration command can hold, and goes to the
// request tracker, which must take it for the request it answers, or none.
//
// The mutator mostly keeps a body an answer the controller gives, with its type and function
// code, and a configuration's music count that matches its length, which random bytes would
// seldom reach; a quarter of its mutations are left as they come.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ConfigComparison.h"
#include "ControllerConfiguration.h"
#include "CurrentSetup.h"
#include "Dispatcher.h"
#include "MessageBox.h"
#include "OutputSink.h"
#include "ProtocolCodes.h"
#include "RequestTimeouts.h"
#include "pxcconfigDoc.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

class DiscardingSink : public COutputSink {
public:
    int AppendOutput(const std::string& text) override {
        m_bytes += text.size();
        return 0;
    }

private:
    std::size_t m_bytes = 0;
};

BoxAnswer g_answer = BoxAnswer::Yes;

// The type and function code of each answer the controller sends.
constexpr std::uint8_t kAnswers[][2] = {
    {MSG_TYPE_COMMAND, CMD_CODE_CFG}, {MSG_TYPE_QUERY, QRY_CODE_VERS},
    {MSG_TYPE_QUERY, QRY_CODE_CFG},   {MSG_TYPE_QUERY, QRY_DEV_STATES},
    {MSG_TYPE_QUERY, QRY_DEV_SNUM},   {MSG_TYPE_DIAGNOSTIC, DBG_CODE_COM1},
};

void CheckStores(const CPxcconfigDoc& doc) {
    Check(doc.m_bgMusic.size() == kZoneCount);
    Check(doc.m_labels.size() == kLabelCount);
    Check(doc.m_settings.size() == kSettingCount);
    Check(doc.m_zoneGroups.size() == kGroupCount);
    for (const auto& group : doc.m_zoneGroups)
        Check(group.size() == kComponentCount);
    for (int zone = 0; zone < kZoneCount; ++zone)
        Check(doc.GetBgMusicZone(zone) == 0 || doc.GetBgMusicZone(zone) == 1);
}

void CheckConfiguration(LinkMessageView message) {
    const std::optional<ControllerConfiguration> decoded = DecodeConfigurationResponse(message);
    Check(decoded.has_value() == (message.Length() >= ConfigurationResponseLength(message)));
    if (!decoded)
        return;
    for (int i = 0; i < kZoneCodeCount; ++i)
        Check(!decoded->filled[i] || IsZoneOrSplitterCode(decoded->zoneCodes[i]));
    for (int flag : decoded->bgMusic)
        Check(flag == 0 || flag == 1);
    for (const RefusedField& refusal : decoded->refused)
        Check(refusal.value >= 0 && refusal.value <= 255 && !refusal.line.empty());
    const ConfigSettings settings = SettingsFromConfiguration(*decoded, ConfigSettings{});
    Check(CompareConfigurations(settings, settings, ActiveZoneCount(settings)).empty());
}

} // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (random() % 4 == 0 || size <= BODY_OFFSET_FCODE)
        return size;
    std::vector<std::uint8_t> block(size + 1);
    block[0] = static_cast<std::uint8_t>(std::min<std::size_t>(size, 255));
    const LinkMessageView message{block.data()};
    std::memcpy(block.data() + 1, data, size);
    if (!ResponseKindOf(message) || random() % 4 == 0) {
        const std::uint8_t* answer = kAnswers[random() % std::size(kAnswers)];
        data[BODY_OFFSET_TYPE] = answer[0];
        data[BODY_OFFSET_FCODE] = answer[1];
    }
    // A configuration lists as many music zones as its length leaves room for.
    if (data[BODY_OFFSET_TYPE] == MSG_TYPE_QUERY && data[BODY_OFFSET_FCODE] == QRY_CODE_CFG &&
        size > kConfigMusicCountOffset) {
        block[1 + kConfigMusicCountOffset] = 0;
        const std::size_t fixed = static_cast<std::size_t>(ConfigurationResponseLength(message));
        if (size >= fixed)
            data[kConfigMusicCountOffset] = static_cast<std::uint8_t>(size - fixed);
    }
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CPxcconfigDoc doc;
    static DiscardingSink sink;
    static const bool installed = [] {
        SetCurrentSetup(&doc);
        SetMessageBoxHandler([](const BoxRequest& request) {
            return request.buttons == BoxButtons::Ok ? BoxAnswer::Ok : g_answer;
        });
        return true;
    }();
    (void)installed;
    if (size < 3 || size > 185)
        return 0;

    auto block = std::make_unique<std::uint8_t[]>(size + 1);
    block[0] = static_cast<std::uint8_t>(size);
    std::memcpy(block.get() + 1, data, size);
    g_answer = (data[0] & 1) ? BoxAnswer::No : BoxAnswer::Yes;
    SetActiveView(data[1] == 0 ? nullptr : &sink);

    const LinkMessageView message{block.get()};
    CRequestTimeouts waiting;
    const auto sent = CRequestTimeouts::Clock::now();
    for (RequestKind kind :
         {RequestKind::FirmwareVersions, RequestKind::SplitterStatus, RequestKind::SerialNumbers,
          RequestKind::SendConfiguration, RequestKind::GetConfiguration})
        waiting.Sent(kind, sent);
    const std::optional<RequestKind> answered = waiting.Received(message);
    Check(answered == ResponseKindOf(message));
    Check(waiting.Expired(sent + kAnswerTime).size() == (answered ? 4u : 5u));

    // Either as the window dispatches it, or while a run waits for its answers.
    Check(((data[0] & 2) ? ProcessDuringRun(message) : ProcessIncomming(message)) == 0);
    CheckConfiguration(message);
    CheckStores(doc);
    return 0;
}
