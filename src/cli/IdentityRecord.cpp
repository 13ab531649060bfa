#include "IdentityRecord.h"

#include "ControllerSession.h"

JsonValue ControllerIdentityJson(const CControllerSession& /*session*/) {
    return JsonValue();
}

std::string IdentityText(const JsonValue& identity) {
    if (const JsonValue* text = identity.Find("text");
        text && text->GetType() == JsonValue::Type::String)
        return text->AsText();
    return "-";
}
