#pragma once

#include "ControllerIdentity.h"
#include "Json.h"

#include <string>

class CControllerSession;
class CCliOutput;

// The controller's identity, the "identity" member of every controller record: null until
// pxcctl learns on connecting who the controller is. This is the one place that fills it.
JsonValue ControllerIdentityJson(const CControllerSession& session);

// The name given to the identified controller (the window's and pxcctl name's, in the data
// folder), in 8-bit text; "" when it has none. A names file that is refused is said once on
// standard error and gives no names.
std::string ControllerNameOf(const ControllerIdentity& identity, CCliOutput* out = nullptr);

// The "controllerName" member of every controller record: its name, or null.
JsonValue ControllerNameJson(const CControllerSession& session);

// The identity as the table of several controllers shows it, its fingerprint (one word, like
// every column): "-" while there is none.
std::string IdentityText(const JsonValue& identity);
// The record's controller name as a table shows it: "-" for none.
std::string ControllerNameText(const JsonValue& record);
