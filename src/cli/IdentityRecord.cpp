/*
 * Fills the controller members of a run's record from the session and reads them back out of a
 * finished record for a table. On the writing side an unknown identity or name becomes null; on
 * the reading side whatever is not a string becomes "-", so a failed run still gives a full row.
 */
#include "IdentityRecord.h"

#include "CliOutput.h"
#include "ControllerNames.h"
#include "ControllerSession.h"
#include "IdentityJson.h"
#include "Latin1.h"
#include "WindowSettings.h"

JsonValue ControllerIdentityJson(const CControllerSession& session) {
    return session.Identity() ? IdentityJson(*session.Identity()) : JsonValue();
}

std::string ControllerNameOf(const ControllerIdentity& identity, CCliOutput* out) {
    if (!identity.IsIdentified())
        return {};
    CControllerNames names(WindowDataFolder());
    if (std::string reason; !names.Load(reason)) {
        if (out)
            out->Error("The controllers' names in " + names.Path() + " are not used: " + reason +
                       ".");
        return {};
    }
    return names.NameOf(identity);
}

JsonValue ControllerNameJson(const CControllerSession& session) {
    // No output is passed here, so a names file that fails to load simply gives null; the caller
    // that passes one, as info's steps do, reports the reason.
    const std::string name =
        session.Identity() ? ControllerNameOf(*session.Identity()) : std::string();
    return name.empty() ? JsonValue() : JsonValue::Text(Latin1ToUtf8(name));
}

std::string IdentityText(const JsonValue& identity) {
    if (const JsonValue* fingerprint = identity.Find("fingerprint");
        fingerprint && fingerprint->GetType() == JsonValue::Type::String)
        return fingerprint->AsText();
    return "-";
}

std::string ControllerNameText(const JsonValue& record) {
    const JsonValue* name = record.Find("controllerName");
    return name && name->GetType() == JsonValue::Type::String ? name->AsText() : "-";
}
