#pragma once

#include "ControllerIdentity.h"
#include "Json.h"

#include <optional>

// A controller's identity as JSON, the same in pxcctl's records and in a backup's record:
//     {"text": "controller 02.05, 2 splitters (230001-QR-101 …)", "firmware": "02.05",
//      "serialNumbers": ["230001-QR-101", "230002-QR-102"], "identified": true,
//      "fingerprint": "230001-QR-101_0252497f"}
JsonValue IdentityJson(const ControllerIdentity& identity);

// The identity such an object holds (firmware and serial numbers; the rest follows from them),
// or none when it is not one.
std::optional<ControllerIdentity> IdentityFromJson(const JsonValue& json);
