/*
 * Keeps the names given to controllers in one JSON file, keyed by fingerprint, and builds the
 * texts that show a controller with its name. Load passes the file through ParseControllerNames,
 * which accepts it whole or not at all, into m_names, and NameOf answers from that map, so an
 * object knows no names before its first Load. SetName loads again under a lock file, changes a
 * copy and writes it back through ControllerNamesText. Names stay in Latin-1 in memory and become
 * UTF-8 in the JSON and in NamedSummary.
 */
#include "ControllerNames.h"

#include "FileLock.h"
#include "FileNames.h"
#include "Json.h"
#include "Latin1.h"
#include "PlatformFiles.h"
#include "SetupFile.h"

#include <filesystem>
#include <system_error>

namespace {

// ControllerNamesText writes this and ParseControllerNames demands it, so a changed value makes
// files saved earlier refused.
constexpr const char* kKind = "controllerNames";
// A thousand names of sixty characters with their fingerprints, escaped, fit in far less; a
// larger file is not ours.
constexpr std::uintmax_t kMostNamesFileBytes = 512u << 10;
// A fingerprint is a serial number's file-name form and a hash: well under this.
constexpr std::size_t kMostFingerprintLength = 80;

// Leaves out both control ranges of Latin-1, 0x00 to 0x1F and 0x7F to 0x9F: 0xE9 (é) passes, 0x85
// does not.
bool IsPrintableByte(unsigned char byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

// Lower case only, so a fingerprint with capital hex digits in its hash is refused.
bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// What ControllerIdentity::Fingerprint gives for an identified controller: a plain name
// ending in "_" and eight hex digits.
bool IsFingerprint(const std::string& text) {
    // Ten characters are the least: one of a name, the "_" and eight digits. The length is tested
    // first because the index size - 9 would wrap round on a shorter text. In
    // "230001-QR-101_5f3e9a12", 22 characters long, the "_" is at 22 - 9 = 13.
    if (text.size() < 10 || text.size() > kMostFingerprintLength || !IsPlainName(text) ||
        text[text.size() - 9] != '_')
        return false;
    for (std::size_t i = text.size() - 8; i < text.size(); ++i) {
        if (!IsHexDigit(text[i]))
            return false;
    }
    return true;
}

// Null stands for both a missing member and one of another type, so callers test once. The pointer
// leads into json and is good only while that value lives unchanged.
const JsonValue* TextMember(const JsonValue& json, const char* name) {
    const JsonValue* member = json.Find(name);
    return member && member->GetType() == JsonValue::Type::String ? member : nullptr;
}

} // namespace

// Takes off spaces alone; a tab at either end stays and ControllerNameProblem then refuses it as a
// control character. For " North " first is 1 and the last letter is at 5, so 5 - 1 + 1 = 5
// characters are kept.
std::string TrimmedControllerName(const std::string& name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Both SetName and ParseControllerNames ask this, which keeps what can be saved and what can be
// read back the same. The length is counted in bytes, which are characters only in 8-bit text, so
// UTF-8 must be converted before the call.
std::string ControllerNameProblem(const std::string& name) {
    if (name.empty())
        return "A controller's name cannot be empty.";
    if (name.size() > kMostControllerNameLength)
        return "A controller's name has at most " + std::to_string(kMostControllerNameLength) +
               " characters.";
    for (const char c : name) {
        if (!IsPrintableByte(static_cast<unsigned char>(c)))
            return "A controller's name cannot hold control characters.";
    }
    if (TrimmedControllerName(name) != name)
        return "A controller's name cannot begin or end with a space.";
    return {};
}

std::string ControllerNamesText(const ControllerNameMap& names) {
    JsonValue json = JsonValue::Object();
    json.Set("schema", JsonValue::Text(kJsonSchema));
    json.Set("kind", JsonValue::Text(kKind));
    JsonValue list = JsonValue::Array();
    // The map is ordered by fingerprint, so the same names give the same order in the file
    // whatever order they were given in.
    for (const auto& [fingerprint, name] : names) {
        JsonValue item = JsonValue::Object();
        item.Set("fingerprint", JsonValue::Text(fingerprint));
        item.Set("name", JsonValue::Text(Latin1ToUtf8(name)));
        list.Add(std::move(item));
    }
    json.Set("names", std::move(list));
    return WriteJson(json);
}

std::optional<ControllerNameMap> ParseControllerNames(const std::string& text,
                                                      std::string& reason) {
    JsonValue json;
    JsonError error;
    if (!ParseJson(text, &json, &error)) {
        reason = "it is not JSON (" + error.Text() + ")";
        return std::nullopt;
    }
    // Each lookup runs only if the one before it succeeded, so Find is asked of an object only,
    // and a single test below covers every missing part.
    const JsonValue* schema =
        json.GetType() == JsonValue::Type::Object ? TextMember(json, "schema") : nullptr;
    const JsonValue* kind = schema ? TextMember(json, "kind") : nullptr;
    const JsonValue* list = kind ? json.Find("names") : nullptr;
    if (!schema || schema->AsText() != kJsonSchema || !kind || kind->AsText() != kKind || !list ||
        list->GetType() != JsonValue::Type::Array) {
        reason = "it is not a list of controllers' names";
        return std::nullopt;
    }
    if (list->Items().size() > kMostControllerNames) {
        reason = "it holds more than " + std::to_string(kMostControllerNames) + " names";
        return std::nullopt;
    }
    ControllerNameMap names;
    for (std::size_t i = 0; i < list->Items().size(); ++i) {
        const JsonValue& item = list->Items()[i];
        const std::string where = "name " + std::to_string(i + 1);
        const JsonValue* fingerprint =
            item.GetType() == JsonValue::Type::Object ? TextMember(item, "fingerprint") : nullptr;
        const JsonValue* name = fingerprint ? TextMember(item, "name") : nullptr;
        // A null name also covers an item that is no object and a missing fingerprint. The count
        // of exactly two refuses additional members, which a later SetName would otherwise drop
        // when it rewrites the file.
        if (!name || item.Members().size() != 2) {
            reason = where + " is not a fingerprint and a name";
            return std::nullopt;
        }
        if (!IsFingerprint(fingerprint->AsText())) {
            reason = where + " is not for a controller's fingerprint";
            return std::nullopt;
        }
        std::string latin1;
        // Conversion comes before the name is checked because the limits count single bytes: é is
        // two bytes in UTF-8 but one in Latin-1.
        if (!Utf8ToLatin1(name->AsText(), &latin1)) {
            reason = where + " holds a character a controller's name cannot";
            return std::nullopt;
        }
        if (const std::string problem = ControllerNameProblem(latin1); !problem.empty()) {
            reason = where + ": " + problem;
            return std::nullopt;
        }
        // emplace leaves an existing entry alone and reports false, so a repeated fingerprint
        // refuses the file instead of one of the two names winning silently.
        if (!names.emplace(fingerprint->AsText(), latin1).second) {
            reason = where + " names a controller named before";
            return std::nullopt;
        }
    }
    return names;
}

// Only builds the path; nothing is read here. The "/" added here is what SetName later looks for
// to find the folder.
CControllerNames::CControllerNames(const std::string& dataFolder)
    : m_path(dataFolder + "/" + kControllerNamesFile) {}

// The names are cleared first and set again only after a full parse, so a false return leaves none
// from an earlier load. symlink_status does not follow links, so a symbolic link is refused as not
// a regular file, even when it leads to one.
bool CControllerNames::Load(std::string& reason) {
    m_names.clear();
    std::error_code error;
    const auto status = std::filesystem::symlink_status(PathOfUtf8(m_path), error);
    if (error || status.type() == std::filesystem::file_type::not_found)
        return true;
    if (status.type() != std::filesystem::file_type::regular) {
        reason = "it is not a regular file";
        return false;
    }
    // The size is tested before reading, so an oversized file is never brought into memory;
    // exactly 512 KiB (524288 bytes) still passes. When file_size fails, error picks the system's
    // reason over the one about size.
    if (std::filesystem::file_size(PathOfUtf8(m_path), error) > kMostNamesFileBytes || error) {
        reason = error ? SystemErrorText(error.value()) : TooLargeReason();
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!CSetupFile::Read(m_path, bytes, reason))
        return false;
    std::optional<ControllerNameMap> names =
        ParseControllerNames(std::string(bytes.begin(), bytes.end()), reason);
    if (!names)
        return false;
    m_names = std::move(*names);
    return true;
}

std::string CControllerNames::NameOf(const ControllerIdentity& identity) const {
    return identity.IsIdentified() ? NameOf(identity.Fingerprint()) : std::string();
}

// An empty result can only mean "no name", since ControllerNameProblem keeps empty names out of
// the map.
std::string CControllerNames::NameOf(const std::string& fingerprint) const {
    const auto found = m_names.find(fingerprint);
    return found == m_names.end() ? std::string() : found->second;
}

// The steps depend on their order: the folder must exist for the lock file, and the lock must be
// held from Load to ReplaceOwn. If a later step fails, m_names holds what the file said at that
// Load, or nothing if the file was refused.
bool CControllerNames::SetName(const ControllerIdentity& identity, const std::string& name,
                               std::string& reason) {
    if (!identity.IsIdentified()) {
        reason = "the Zone Controller is not identified (no splitter gave a serial number)";
        return false;
    }
    // An empty name means clearing, so it skips the check that would refuse it. Others are not
    // trimmed here: " North" is refused, so callers trim first.
    if (!name.empty()) {
        if (std::string problem = ControllerNameProblem(name); !problem.empty()) {
            reason = problem;
            return false;
        }
    }
    const std::string folder = m_path.substr(0, m_path.rfind('/'));
    if (const int made = CreateFolder(folder); made != 0) {
        reason = SystemErrorText(made);
        return false;
    }
    // The window and pxcctl may name controllers at the same moment: each reads, changes and
    // writes under the lock, so neither loses what the other named.
    const CFileLock lock(m_path + ".lock");
    if (!lock.Held()) {
        reason = "cannot lock " + m_path + ": " + lock.Error();
        return false;
    }
    // Whatever another program named meanwhile stays; a file that is refused stays too.
    if (std::string why; !Load(why)) {
        reason = m_path + " is refused: " + why + "; move it away to start a new one";
        return false;
    }
    // Changing a copy keeps m_names equal to the file until the write has succeeded.
    ControllerNameMap names = m_names;
    if (name.empty())
        names.erase(identity.Fingerprint());
    else
        names[identity.Fingerprint()] = name;
    // Counting after the change lets a full list of 1000 still have a name replaced or cleared;
    // only a new 1001st entry is refused.
    if (names.size() > kMostControllerNames) {
        reason = "there are " + std::to_string(kMostControllerNames) +
                 " named controllers already; clear the name of one first";
        return false;
    }
    const std::string text = ControllerNamesText(names);
    if (!CSetupFile::ReplaceOwn(m_path, std::vector<std::uint8_t>(text.begin(), text.end()),
                                reason))
        return false;
    m_names = std::move(names);
    return true;
}

std::string SavedControllerName(const std::string& dataFolder, const ControllerIdentity& identity) {
    if (!identity.IsIdentified())
        return {};
    CControllerNames names(dataFolder);
    std::string ignored;
    // The result can be ignored because a failed Load leaves no names, and NameOf then gives "".
    names.Load(ignored);
    return names.NameOf(identity);
}

std::string ControllerNameLogText(const std::string& name, const ControllerIdentity& identity) {
    return "Controller name: " + (name.empty() ? "cleared for " + identity.Fingerprint()
                                               : NamedController(name, identity));
}

std::function<std::string(const ControllerIdentity&)> NamesFrom(const std::string& dataFolder) {
    // The folder is captured by copy, so the function may outlive the caller's string. Each call
    // reads the file anew and so picks up a name given during the run.
    return [dataFolder](const ControllerIdentity& identity) {
        return NamedController(SavedControllerName(dataFolder, identity), identity);
    };
}

std::string NamedController(const std::string& name, const ControllerIdentity& identity) {
    return name.empty() ? identity.Fingerprint() : name + " (" + identity.Fingerprint() + ")";
}

std::string NamedSummary(const std::string& name, const ControllerIdentity& identity) {
    // Only the name is converted: Summary() is UTF-8 already, and converting the joined text would
    // encode its "…" twice.
    return name.empty() ? identity.Summary() : Latin1ToUtf8(name) + ", " + identity.Summary();
}
