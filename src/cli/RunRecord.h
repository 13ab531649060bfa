#pragma once

#include "Json.h"

#include <ctime>
#include <string>

// The record a command that talks to a controller gives with --json (docs/pxcctl-json.md):
// what was asked of which controller and when, the command's own fields, and how it ended.

// {"schema", "kind", "time", "port"}; the command's fields follow.
JsonValue RecordHead(const char* kind, const std::string& port,
                     std::time_t when = std::time(nullptr));

// Adds "verdict", "exitStatus" and "error" (the line that said why, or null) to the record:
// the verdict is doneWord ("programmed", "same") for 0, else the word for the exit status
// ("different", "no port", "refused", "no answer", "file").
void FinishRecord(JsonValue& record, int status, const char* doneWord, const std::string& error);
