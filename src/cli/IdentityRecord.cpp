/*
 * Turns a session's identity into JSON, null when it has none, and reduces such JSON to its
 * fingerprint, or "-" when that is no string.
 */
#include "IdentityRecord.h"

#include "ControllerSession.h"
#include "IdentityJson.h"

JsonValue ControllerIdentityJson(const CControllerSession& session) {
    return session.Identity() ? IdentityJson(*session.Identity()) : JsonValue();
}

std::string IdentityText(const JsonValue& identity) {
    if (const JsonValue* fingerprint = identity.Find("fingerprint");
        fingerprint && fingerprint->GetType() == JsonValue::Type::String)
        return fingerprint->AsText();
    return "-";
}
