#pragma once

#include "Json.h"

#include <string>

class CPxcconfigDoc;

// The setup as JSON, kind "setup" of the schema in docs/pxcctl-json.md. It carries every
// store of the file: the values the program uses by name, and whatever else a file holds
// (other labels, setting slots, background-music flags) by position, so .pxc -> .json ->
// .pxc gives back the same bytes.

// The schema's earlier version: 2 (kJsonSchema) gave every command's output a record of
// fields; a setup is the same in both, so setup files of version 1 are read too.
inline constexpr const char* kJsonSchemaVersion1 = "pxcctl/1";

// A document of the schema: {"schema": "pxcctl/2", "kind": kind}, members to follow.
JsonValue SchemaObject(const char* kind);

JsonValue SetupToJson(const CPxcconfigDoc& doc);

// Replaces the setup's stores with the document's; on failure the setup is left alone and
// reason says which member is wrong and why.
bool SetupFromJson(const JsonValue& json, CPxcconfigDoc& doc, std::string* reason);
