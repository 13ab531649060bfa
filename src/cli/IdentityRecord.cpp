#include "IdentityRecord.h"

#include "ControllerSession.h"

JsonValue ControllerIdentityJson(const CControllerSession& /*session*/) {
    return JsonValue();
}
