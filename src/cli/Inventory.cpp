/*
 * Turns the records of several controllers into one row each, for an aligned table or for CSV, and
 * looks up the setup last verified on a controller. Both outputs take their cells from the same
 * row builder, so its column order has to agree with the table's headings and with the CSV's own.
 * Members are read by name and type, and one that is missing or null shows as "-", which the CSV
 * turns into an empty cell.
 */
#include "Inventory.h"

#include "IdentityJson.h"
#include "IdentityRecord.h"
#include "LastVerified.h"
#include "ManyControllers.h"
#include "SetupCsv.h"

#include <algorithm>

namespace {

// A member of another type counts as absent, null included, so callers can use the result as the
// type they asked for after a single pointer check.
const JsonValue* Member(const JsonValue& json, const char* name, JsonValue::Type type) {
    const JsonValue* member = json.Find(name);
    return member && member->GetType() == type ? member : nullptr;
}

std::string TextOf(const JsonValue& json, const char* name, const char* none = "-") {
    const JsonValue* member = Member(json, name, JsonValue::Type::String);
    return member ? member->AsText() : none;
}

// "02.05" of a VERSION member; "-" for null.
std::string VersionText(const JsonValue& json, const char* name) {
    const JsonValue* version = Member(json, name, JsonValue::Type::Object);
    return version ? TextOf(*version, "text") : "-";
}

const std::vector<JsonValue>& Splitters(const JsonValue& record) {
    // Static because a reference to it is returned; the other result refers into the record, which
    // must outlive its use.
    static const std::vector<JsonValue> none;
    const JsonValue* splitters = Member(record, "splitters", JsonValue::Type::Array);
    return splitters ? splitters->Items() : none;
}

// The splitters' firmware: "01.03" when they all have it, else each in turn ("01.03 01.04").
std::string SplitterFirmware(const JsonValue& record) {
    std::vector<std::string> versions;
    for (const JsonValue& splitter : Splitters(record))
        versions.push_back(VersionText(splitter, "firmware"));
    if (versions.empty())
        return "-";
    // One differing splitter lists them all, repeats included, so the position tells which it is:
    // 01.03, 01.03, 01.04 gives "01.03 01.03 01.04". A splitter without a version takes part as
    // "-".
    if (std::all_of(versions.begin(), versions.end(),
                    [&](const std::string& v) { return v == versions.front(); }))
        return versions.front();
    std::string text;
    for (const std::string& version : versions)
        text += (text.empty() ? "" : " ") + version;
    return text;
}

// "2 normal, 1 not reached": how many splitters are in which state. A reached splitter is
// in trouble when any of its status fields is not NORMAL.
std::string SplitterStates(const JsonValue& record) {
    int normal = 0, trouble = 0, unreached = 0, unknown = 0;
    for (const JsonValue& splitter : Splitters(record)) {
        const JsonValue* reached = Member(splitter, "reached", JsonValue::Type::Bool);
        const JsonValue* status = Member(splitter, "status", JsonValue::Type::Object);
        // Tested first, so a splitter known to be out of reach is counted as such even without a
        // status. One that was reached but has no status object falls to the next branch, not
        // known.
        if (reached && !reached->AsBool()) {
            ++unreached;
        } else if (!reached || !status) {
            ++unknown;
        } else {
            const auto& fields = status->Members();
            // Fields that are not strings are passed over, so a null one does not count as
            // trouble, and a status with no fields counts as normal.
            const bool fine = std::all_of(fields.begin(), fields.end(), [](const auto& field) {
                return field.second.GetType() != JsonValue::Type::String ||
                       field.second.AsText() == "NORMAL";
            });
            ++(fine ? normal : trouble);
        }
    }
    std::string text;
    for (const auto& [count, words] :
         {std::pair{normal, "normal"}, std::pair{trouble, "trouble"},
          std::pair{unreached, "not reached"}, std::pair{unknown, "not known"}}) {
        if (count > 0)
            text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + words;
    }
    return text.empty() ? "-" : text;
}

std::vector<std::string> Row(const JsonValue& record) {
    const JsonValue* identity = Member(record, "identity", JsonValue::Type::Object);
    const JsonValue* verified = Member(record, "lastVerified", JsonValue::Type::Object);
    // The identity decides whether the controller counts as having answered. Without one the
    // splitter count is "-" rather than 0, and the states column carries the run's verdict
    // instead.
    const bool answered = identity != nullptr;
    return {TextOf(record, "port"),
            ControllerNameText(record),
            identity ? IdentityText(*identity) : "-",
            VersionText(record, "controllerFirmware"),
            SplitterFirmware(record),
            answered ? std::to_string(Splitters(record).size()) : "-",
            answered ? SplitterStates(record) : TextOf(record, "verdict"),
            verified ? TextOf(*verified, "setup") : "-",
            verified ? TextOf(*verified, "time") : "-"};
}

// In the order of Row's cells; a column added there needs its heading here and in InventoryCsv.
const std::vector<std::string> kHeadings = {
    "PORT",      "NAME",   "FINGERPRINT",   "FIRMWARE",  "SPLITTER FIRMWARE",
    "SPLITTERS", "STATES", "LAST VERIFIED", "WHEN (UTC)"};

// Characters, not bytes, line the columns up.
} // namespace

JsonValue LastVerifiedJson(const std::string& dataFolder, const JsonValue& identity) {
    const std::optional<ControllerIdentity> controller = IdentityFromJson(identity);
    // An identity that cannot be read back, as when the controller was never identified, skips the
    // search and ends as null.
    const std::optional<VerifiedSetup> verified =
        controller ? LastSetupVerifiedOn(dataFolder, *controller) : std::nullopt;
    if (!verified)
        return JsonValue();
    JsonValue json = JsonValue::Object();
    json.Set("setup", JsonValue::Text(verified->setup));
    json.Set("time", JsonValue::Text(verified->time));
    return json;
}

std::vector<std::string> InventoryTable(const std::vector<JsonValue>& records) {
    std::vector<std::vector<std::string>> rows = {kHeadings};
    for (const JsonValue& record : records)
        rows.push_back(Row(record));
    return TableLines(rows);
}

std::string InventoryCsv(const std::vector<JsonValue>& records) {
    std::vector<std::vector<std::string>> rows = {
        {"port", "name", "fingerprint", "controller firmware", "splitter firmware", "splitters",
         "states", "last verified setup", "last verified (UTC)"}};
    for (const JsonValue& record : records) {
        // Only a cell that is "-" as a whole is emptied; a dash within a list, as in "01.03 -",
        // stays.
        std::vector<std::string> row = Row(record);
        // A spreadsheet's empty cell, not a dash.
        std::replace(row.begin(), row.end(), std::string("-"), std::string());
        rows.push_back(std::move(row));
    }
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            text += (i ? "," : "") + CsvCell(row[i]);
        text += "\r\n";
    }
    return text;
}
