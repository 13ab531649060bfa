/*
 * Writes a controller's identity as a JSON object and reads it back. Only the firmware and the
 * serial numbers are read; the text, the identified flag and the fingerprint are written for
 * readers of the JSON and ignored on return, as they are worked out from the other two.
 */
#include "IdentityJson.h"

#include "Latin1.h"

#include <algorithm>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// One part of a version: one to three digits, a byte's value.
std::optional<int> VersionPartOf(const std::string& text) {
    // These tests also keep std::stoi from throwing, since it gets one to three digits and nothing
    // else. "05" gives 5, while "256" passes here and is refused by the range below.
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    const int value = std::stoi(text);
    return value <= 255 ? std::optional(value) : std::nullopt;
}

// "02.05" or "102.05", as FirmwareText writes it: each part a byte of the controller's answer.
std::optional<ControllerIdentity::Firmware> FirmwareOf(const std::string& text) {
    // Splits at the first dot, so "102.05" gives 102 and 5, while in "1.2.3" the second part is
    // "2.3" and fails as no number.
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const std::optional<int> major = VersionPartOf(text.substr(0, dot));
    const std::optional<int> minor = VersionPartOf(text.substr(dot + 1));
    if (!major || !minor)
        return std::nullopt;
    return ControllerIdentity::Firmware{*major, *minor};
}

} // namespace

JsonValue IdentityJson(const ControllerIdentity& identity) {
    JsonValue json = JsonValue::Object();
    json.Set("text", JsonValue::Text(identity.Summary()));
    json.Set("firmware",
             identity.firmware ? JsonValue::Text(identity.FirmwareText()) : JsonValue());
    JsonValue serials = JsonValue::Array();
    for (const std::string& serial : identity.serials)
        serials.Add(JsonValue::Text(Latin1ToUtf8(serial)));
    json.Set("serialNumbers", std::move(serials));
    json.Set("identified", JsonValue::Bool(identity.IsIdentified()));
    json.Set("fingerprint", JsonValue::Text(identity.Fingerprint()));
    return json;
}

std::optional<ControllerIdentity> IdentityFromJson(const JsonValue& json) {
    if (json.GetType() != JsonValue::Type::Object)
        return std::nullopt;
    ControllerIdentity identity;
    const JsonValue* firmware = json.Find("firmware");
    // A missing member refuses the object, while null is accepted as firmware not known.
    if (!firmware)
        return std::nullopt;
    if (firmware->GetType() != JsonValue::Type::Null) {
        if (firmware->GetType() != JsonValue::Type::String)
            return std::nullopt;
        identity.firmware = FirmwareOf(firmware->AsText());
        // Without this test a malformed version would pass as unknown firmware.
        if (!identity.firmware)
            return std::nullopt;
    }
    const JsonValue* serials = json.Find("serialNumbers");
    if (!serials || serials->GetType() != JsonValue::Type::Array)
        return std::nullopt;
    // The order is kept because it is part of the identity. Texts are not checked for form, so ""
    // and "Invalid" come back as they were written.
    for (const JsonValue& serial : serials->Items()) {
        std::string bytes;
        if (serial.GetType() != JsonValue::Type::String || !Utf8ToLatin1(serial.AsText(), &bytes))
            return std::nullopt;
        identity.serials.push_back(std::move(bytes));
    }
    return identity;
}
