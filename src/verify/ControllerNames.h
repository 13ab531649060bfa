#pragma once

#include "ControllerIdentity.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The names an installer gives controllers ("North wing cabinet"), each for one controller's
// fingerprint, kept in one file of the data folder that the window and pxcctl share:
//     <data folder>/controller-names.json   (docs/pxcctl-json.md, kind "controllerNames")
// A name is 8-bit text like a label (Latin-1 in the window), of printable characters only,
// without spaces at either end. The file is outside input: one that is too large, holds too
// many names, or a name or fingerprint that could not have been written here is refused whole
// and none of its names is used.

inline constexpr std::size_t kMostControllerNameLength = 60;
inline constexpr std::size_t kMostControllerNames = 1000;
inline constexpr const char* kControllerNamesFile = "controller-names.json";

// By fingerprint; the names are 8-bit text.
using ControllerNameMap = std::map<std::string, std::string>;

// The name as typed, without the spaces at either end.
std::string TrimmedControllerName(const std::string& name);
// Why the (trimmed, 8-bit) name cannot be a controller's, in a sentence; empty when it can.
std::string ControllerNameProblem(const std::string& name);

// The file's text, and back; the parse refuses (none, with the reason) whatever Write could
// not have written.
std::string ControllerNamesText(const ControllerNameMap& names);
std::optional<ControllerNameMap> ParseControllerNames(const std::string& text, std::string& reason);

class CControllerNames {
public:
    explicit CControllerNames(const std::string& dataFolder);

    const std::string& Path() const { return m_path; }

    // Reads the file again: true with no names when there is none; false with the reason
    // (and no names) when it cannot be read or is refused.
    bool Load(std::string& reason);
    // The name of the controller, "" when it has none (or is not identified).
    std::string NameOf(const ControllerIdentity& identity) const;
    std::string NameOf(const std::string& fingerprint) const;
    const ControllerNameMap& Names() const { return m_names; }

    // Reads the file again, gives the controller the name (an empty one clears it) and writes
    // the file whole. False with the reason, and the file as it was, when the controller is
    // not identified, the name is not one, the file there is refused (it is left for the
    // installer to look at, not overwritten) or cannot be written.
    bool SetName(const ControllerIdentity& identity, const std::string& name, std::string& reason);

private:
    std::string m_path;
    ControllerNameMap m_names;
};

// The name the controller has in the data folder's names file, "" for none, also when the
// file is refused (those who show the file's trouble use CControllerNames).
std::string SavedControllerName(const std::string& dataFolder, const ControllerIdentity& identity);

// The log's entry for a name given ("Controller name: North wing (230001-QR-101_48d17dd2)")
// or cleared ("Controller name: cleared for 230001-QR-101_48d17dd2").
std::string ControllerNameLogText(const std::string& name, const ControllerIdentity& identity);

// How the texts of a run name a controller, by the names file of the data folder: with its
// name where it has one, else by its fingerprint (ControllerFit.h's ControllerNaming).
std::function<std::string(const ControllerIdentity&)> NamesFrom(const std::string& dataFolder);

// A controller as messages name it, in 8-bit text: "North wing cabinet (230001-QR-101_48d17dd2)"
// when it has a name, else its fingerprint.
std::string NamedController(const std::string& name, const ControllerIdentity& identity);
// The port pane's and pxcctl's words for who the controller is, in UTF-8: "North wing cabinet,
// controller 02.05, 3 splitters (230001-QR-101 …)", or Summary() alone without a name.
std::string NamedSummary(const std::string& name, const ControllerIdentity& identity);
