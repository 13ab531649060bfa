#include "IdentityRecord.h"

#include "ControllerSession.h"
#include "Latin1.h"

JsonValue ControllerIdentityJson(const CControllerSession& session) {
    if (!session.Identity())
        return JsonValue();
    const ControllerIdentity& identity = *session.Identity();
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

std::string IdentityText(const JsonValue& identity) {
    if (const JsonValue* fingerprint = identity.Find("fingerprint");
        fingerprint && fingerprint->GetType() == JsonValue::Type::String)
        return fingerprint->AsText();
    return "-";
}
