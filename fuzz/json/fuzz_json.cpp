// Arbitrary bytes as a JSON setup (pxcctl's .json files) and as the controllers' names file:
// the reader must stay inside the input, keep its nesting bounded, and every setup or list of
// names it accepts must write back to JSON that reads as the same.

#include "ControllerNames.h"
#include "Json.h"
#include "SetupJson.h"
#include "pxcconfigDoc.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool SameStores(const CPxcconfigDoc& a, const CPxcconfigDoc& b) {
    return a.m_bgMusic == b.m_bgMusic && a.m_labels == b.m_labels && a.m_settings == b.m_settings &&
           a.m_zoneGroups == b.m_zoneGroups;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    JsonValue json;
    JsonError error;
    if (!ParseJson(text, &json, &error)) {
        if (error.message.empty() || error.line < 1 || error.column < 1)
            __builtin_trap();
        return 0;
    }
    std::string reason;
    if (const std::optional<ControllerNameMap> names = ParseControllerNames(text, reason)) {
        std::string again;
        if (ParseControllerNames(ControllerNamesText(*names), again) != names)
            __builtin_trap();
    } else if (reason.empty()) {
        __builtin_trap();
    }
    CPxcconfigDoc doc;
    if (!SetupFromJson(json, doc, &reason)) {
        if (reason.empty())
            __builtin_trap();
        return 0;
    }
    JsonValue again;
    CPxcconfigDoc back;
    if (!ParseJson(WriteJson(SetupToJson(doc)), &again, &error) ||
        !SetupFromJson(again, back, &reason) || !SameStores(doc, back))
        __builtin_trap();
    return 0;
}
