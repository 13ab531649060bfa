/*
 * Converts a controller's identity to a JSON object and back. Writing derives the summary, the
 * identified flag and the fingerprint from the identity; reading ignores these and takes only
 * firmware and serial numbers. Reading is all or nothing: one malformed part gives no identity at
 * all, not a partial one.
 */
#include "IdentityJson.h"

#include "Latin1.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "02.05", as FirmwareText writes it.
std::optional<ControllerIdentity::Firmware> FirmwareOf(const std::string& text) {
    if (text.size() != 5 || text[2] != '.' || !IsDigit(text[0]) || !IsDigit(text[1]) ||
        !IsDigit(text[3]) || !IsDigit(text[4]))
        return std::nullopt;
    // Each pair of digits is read as a decimal number, so "02.05" gives 2 and 5.
    return ControllerIdentity::Firmware{(text[0] - '0') * 10 + (text[1] - '0'),
                                        (text[3] - '0') * 10 + (text[4] - '0')};
}

} // namespace

JsonValue IdentityJson(const ControllerIdentity& identity) {
    JsonValue json = JsonValue::Object();
    json.Set("text", JsonValue::Text(identity.Summary()));
    // An unknown firmware is written as null, so the key is there either way; IdentityFromJson
    // refuses an object without it.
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
    if (!firmware)
        return std::nullopt;
    if (firmware->GetType() != JsonValue::Type::Null) {
        if (firmware->GetType() != JsonValue::Type::String)
            return std::nullopt;
        identity.firmware = FirmwareOf(firmware->AsText());
        if (!identity.firmware)
            return std::nullopt;
    }
    const JsonValue* serials = json.Find("serialNumbers");
    if (!serials || serials->GetType() != JsonValue::Type::Array)
        return std::nullopt;
    for (const JsonValue& serial : serials->Items()) {
        std::string bytes;
        // A serial number with a character outside Latin-1 cannot be turned back into the bytes
        // the identity holds, so it refuses the whole object.
        if (serial.GetType() != JsonValue::Type::String || !Utf8ToLatin1(serial.AsText(), &bytes))
            return std::nullopt;
        identity.serials.push_back(std::move(bytes));
    }
    return identity;
}
