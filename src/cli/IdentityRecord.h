#pragma once

#include "Json.h"

class CControllerSession;

// The controller's identity, the "identity" member of every controller record: null until
// pxcctl learns on connecting who the controller is. This is the one place that fills it.
JsonValue ControllerIdentityJson(const CControllerSession& session);
