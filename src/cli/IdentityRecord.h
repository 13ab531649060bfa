#pragma once

#include "Json.h"

#include <string>

class CControllerSession;

// The controller's identity, the "identity" member of every controller record: null until
// pxcctl learns on connecting who the controller is. This is the one place that fills it.
JsonValue ControllerIdentityJson(const CControllerSession& session);

// The identity as the table of several controllers shows it, its fingerprint (one word, like
// every column): "-" while there is none.
std::string IdentityText(const JsonValue& identity);
