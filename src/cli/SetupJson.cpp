/*
 * Turns a setup's four stores (settings, labels, background-music flags, zone codes) into a JSON
 * object and back. What has a name or a list of its own is written there; the rest goes by
 * position into "other..." members. Reading runs through one Reader, which keeps the reason for a
 * failure and the keys looked up so far, so its NoStrangers check has to come last. Values land in
 * a fresh setup and are swapped into the caller's only after that check.
 */
#include "SetupJson.h"

#include "Latin1.h"
#include "pxcconfigDoc.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

namespace {

// The slots the program uses, each under its own name: the installation's first (written
// before the groups), then what the file keeps for itself (after them).
struct NamedSlot {
    const char* name;
    int slot;
};
// AddSlots sets the members in this order. The first kInstallationSlots entries, audioClass to
// maxPagingDuration, go before the groups and the rest after them, so a new entry among the first
// ones needs that count raised too. SetupFromJson requires each name in this table, so a new entry
// also makes it refuse documents written without it.
constexpr NamedSlot kNamedSlots[] = {
    {"audioClass", SLOT_AUDIO_CLASS},
    {"splitters", SLOT_SPLITTERS},
    {"zonePaging", SLOT_ZONE_PAGING},
    {"silenceTimeout", SLOT_SILENCE_TIMEOUT},
    {"maxPagingEnabled", SLOT_MAX_PAGING_ENABLED},
    {"maxPagingDuration", SLOT_MAX_PAGING_DURATION},
    {"traceFlags", SLOT_TRACE_FLAGS},
    {"versionMajor", SLOT_VERSION_MAJOR},
    {"versionMinor", SLOT_VERSION_MINOR},
};
constexpr std::size_t kInstallationSlots = 6;

bool IsNamedSlot(int slot) {
    return std::any_of(std::begin(kNamedSlots), std::end(kNamedSlots),
                       [slot](const NamedSlot& named) { return named.slot == slot; });
}

void AddSlots(JsonValue& json, const CPxcconfigDoc& doc, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
        json.Set(kNamedSlots[i].name,
                 JsonValue::Integer(doc.m_settings[static_cast<std::size_t>(kNamedSlots[i].slot)]));
}

bool IsMusicFlag(std::int32_t flag) {
    return flag == 0 || flag == 1;
}

JsonValue Label(const std::string& bytes) {
    return JsonValue::Text(Latin1ToUtf8(bytes));
}

// Positions a member "other..." lists: every position from first on, and those below it
// that hold something unusual.
template <typename Store, typename Unusual, typename Make>
void AddOthers(JsonValue& json, const char* key, const Store& store, std::size_t first,
               int numberBase, Unusual unusual, Make make) {
    // Positions from first on are listed even when they hold nothing unusual, because the reader
    // takes the store's length from them: with 68 zones and numberBase 1, a store of 70 flags
    // gives "69" and "70" even if both are 0. unusual is asked only about indexes below first.
    JsonValue others = JsonValue::Object();
    for (std::size_t i = 0; i < store.size(); ++i) {
        if (i >= first || unusual(i))
            others.Set(std::to_string(i + static_cast<std::size_t>(numberBase)), make(store[i]));
    }
    // No member at all rather than an empty object; Others takes a missing key as nothing to add.
    if (!others.Members().empty())
        json.Set(key, std::move(others));
}

// Checks the members of one JSON object for SetupFromJson. A check that fails writes its reason
// through Fail and returns false, so callers can pass the failure on with a single return. The
// class holds a reference and a pointer, so the document and the reason string must outlive it.
class Reader {
public:
    Reader(const JsonValue& json, std::string* reason) : m_json(json), m_reason(reason) {}

    bool Fail(const std::string& where, const std::string& what) {
        *m_reason = where + ": " + what;
        return false;
    }

    const JsonValue* Member(const char* key) {
        // A key a setup may have must pass through here or through Others; NoStrangers refuses one
        // that did not.
        m_seen.insert(key);
        const JsonValue* value = m_json.Find(key);
        if (!value)
            Fail(key, "missing");
        return value;
    }

    // Both bounds are inclusive. The range is tested at 64 bits, so a value too large for its
    // store is refused before Int32 or ReadGroups casts it to the narrower type. The result is
    // written only on success.
    bool Integer(const std::string& where, const JsonValue& value, std::int64_t low,
                 std::int64_t high, std::int64_t* out) {
        if (!value.IsInteger())
            return Fail(where, "must be a whole number");
        if (value.AsInteger() < low || value.AsInteger() > high)
            return Fail(where,
                        "must lie within " + std::to_string(low) + " to " + std::to_string(high));
        *out = value.AsInteger();
        return true;
    }

    bool Int32(const std::string& where, const JsonValue& value, std::int32_t* out) {
        std::int64_t wide = 0;
        if (!Integer(where, value, INT32_MIN, INT32_MAX, &wide))
            return false;
        *out = static_cast<std::int32_t>(wide);
        return true;
    }

    // The reverse of Label: the document holds UTF-8, the setup one byte per character, so U+00E9
    // becomes the single byte E9.
    bool Text(const std::string& where, const JsonValue& value, std::string* bytes) {
        if (value.GetType() != JsonValue::Type::String)
            return Fail(where, "must be a string");
        if (!Utf8ToLatin1(value.AsText(), bytes))
            return Fail(where, "holds a character above U+00FF, which a label cannot hold");
        return true;
    }

    // The positions of an "other..." object, as numbers from numberBase; every position from
    // first on must be listed without a gap, so the store they make is no larger than the
    // text that names them.
    template <typename Element, typename Allowed, typename Parse>
    bool Others(const char* key, std::vector<Element>& store, std::size_t first, int numberBase,
                Allowed allowed, Parse parse) {
        m_seen.insert(key);
        const JsonValue* others = m_json.Find(key);
        if (!others)
            return true;
        if (others->GetType() != JsonValue::Type::Object)
            return Fail(key, "must be an object");
        std::map<std::size_t, const JsonValue*> positions;
        for (const auto& [name, value] : others->Members()) {
            const std::string where = std::string(key) + "." + name;
            // One spelling for each position: "7" passes, "07" and "+7" do not, so two different
            // names cannot mean the same place. The limit of nine digits keeps std::stoll from
            // throwing, and canonical is tested first, so stoll sees nothing but digits.
            const bool canonical = !name.empty() && name.size() <= 9 &&
                                   std::all_of(name.begin(), name.end(),
                                               [](char c) { return c >= '0' && c <= '9'; }) &&
                                   (name == "0" || name[0] != '0');
            if (!canonical || std::stoll(name) < numberBase)
                return Fail(where, "is not a position (a whole number from " +
                                       std::to_string(numberBase) + ", no leading zeros)");
            const std::size_t index = static_cast<std::size_t>(std::stoll(name) - numberBase);
            // Below first the caller says which positions are open: otherSettings refuses a named
            // slot, otherLabels the label of a group. From first on the only demand is that there
            // is no gap.
            if (index < first && !allowed(index))
                return Fail(where, "has a name of its own in the setup; give it there");
            positions[index] = &value;
        }
        // The map is sorted by number, so one pass finds a gap whatever the order in the text.
        // With first 68 and numberBase 1, "69" and "71" are indexes 68 and 70; once 68 is met
        // expected is 69, so 70 fails, and the reason says that 71 is given but 70 is not.
        std::size_t expected = first;
        for (const auto& [index, value] : positions) {
            if (index < first)
                continue;
            if (index != expected)
                return Fail(std::string(key) + "." + std::to_string(index + numberBase),
                            "is given, but " + std::to_string(expected + numberBase) +
                                " is not (every position from " +
                                std::to_string(first + numberBase) + " on must be listed)");
            ++expected;
        }
        // Grown before parse gets a pointer into the store, because a resize could move the
        // elements. expected is at least first, so positions below first have room as well. The
        // store is not made shorter.
        if (store.size() < expected)
            store.resize(expected);
        for (const auto& [index, value] : positions) {
            if (!parse(std::string(key) + "." + std::to_string(index + numberBase), *value, index,
                       &store[index]))
                return false;
        }
        return true;
    }

    // Call it after the last Member and Others call, or keys still to be read count as strangers.
    // Without it a misspelt optional member such as "otherLabel" would be passed over and its
    // values lost without a word.
    bool NoStrangers() {
        for (const auto& member : m_json.Members()) {
            if (!m_seen.count(member.first))
                return Fail(member.first, "is not a member of a setup");
        }
        return true;
    }

private:
    const JsonValue& m_json;
    std::string* m_reason;
    std::set<std::string> m_seen;
};

// Fills the group labels and zone codes of next. A failure can leave next half filled, which does
// no harm because SetupFromJson then drops it.
bool ReadGroups(Reader& in, const JsonValue& groups, CPxcconfigDoc& next) {
    if (groups.GetType() != JsonValue::Type::Array || groups.Items().size() != kGroupCount)
        return in.Fail("groups", "must be a list of the 9 groups, 91 to 99");
    for (int g = 0; g < kGroupCount; ++g) {
        const JsonValue& group = groups.Items()[static_cast<std::size_t>(g)];
        const std::string where = "groups[" + std::to_string(g) + "]";
        if (group.GetType() != JsonValue::Type::Object)
            return in.Fail(where, "must be an object");
        for (const auto& member : group.Members()) {
            if (member.first != "group" && member.first != "label" && member.first != "zones")
                return in.Fail(where + "." + member.first, "is not a member of a group");
        }
        const JsonValue* id = group.Find("group");
        const JsonValue* label = group.Find("label");
        const JsonValue* zones = group.Find("zones");
        if (!id || !label || !zones)
            return in.Fail(where, "needs group, label and zones");
        std::int64_t number = 0;
        // Low and high are the same, so one exact number is demanded: groups[0] must be 91 and
        // groups[2] must be 93. The list can neither change the order nor repeat a group.
        if (!in.Integer(where + ".group", *id, kFirstGroupId + g, kFirstGroupId + g, &number))
            return false;
        if (!in.Text(where + ".label", *label, &next.m_labels[static_cast<std::size_t>(g)]))
            return false;
        if (zones->GetType() != JsonValue::Type::Array ||
            zones->Items().size() < static_cast<std::size_t>(kComponentCount))
            return in.Fail(where + ".zones", "must be a list of at least 5 zone codes");
        std::vector<std::uint8_t>& codes = next.m_zoneGroups[static_cast<std::size_t>(g)];
        // Codes a fresh setup may start with are dropped, so the length comes from the document.
        // kComponentCount is only the minimum: a longer list is kept whole, as SetupToJson writes
        // it.
        codes.clear();
        for (std::size_t c = 0; c < zones->Items().size(); ++c) {
            std::int64_t code = 0;
            if (!in.Integer(where + ".zones[" + std::to_string(c) + "]", zones->Items()[c], 0, 255,
                            &code))
                return false;
            codes.push_back(static_cast<std::uint8_t>(code));
        }
    }
    return true;
}

bool ReadMusic(Reader& in, const JsonValue& music, CPxcconfigDoc& next) {
    if (music.GetType() != JsonValue::Type::Array)
        return in.Fail("backgroundMusic", "must be a list of zone numbers");
    for (std::size_t i = 0; i < music.Items().size(); ++i) {
        std::int64_t zone = 0;
        const std::string where = "backgroundMusic[" + std::to_string(i) + "]";
        if (!in.Integer(where, music.Items()[i], 1, kZoneCount, &zone))
            return false;
        std::int32_t& flag = next.m_bgMusic[static_cast<std::size_t>(zone - 1)];
        // The flag doubles as the mark that the zone was already listed. This works because next
        // is fresh and its flags are read here before otherBackgroundMusic touches them.
        if (flag != 0)
            return in.Fail(where, "zone " + std::to_string(zone) + " is listed twice");
        flag = 1;
    }
    return true;
}

} // namespace

JsonValue SchemaObject(const char* kind) {
    JsonValue json = JsonValue::Object();
    json.Set("schema", JsonValue::Text(kJsonSchema));
    json.Set("kind", JsonValue::Text(kind));
    return json;
}

JsonValue SetupToJson(const CPxcconfigDoc& doc) {
    JsonValue json = SchemaObject("setup");
    AddSlots(json, doc, 0, kInstallationSlots);
    JsonValue music = JsonValue::Array();
    for (int zone = 0; zone < kZoneCount; ++zone) {
        // Only a flag of exactly 1 is listed. A 0 shows by its absence, and another value, say 2
        // for zone 5, goes to otherBackgroundMusic as "5": 2 further down.
        if (doc.m_bgMusic[static_cast<std::size_t>(zone)] == 1)
            music.Add(JsonValue::Integer(zone + 1));
    }
    json.Set("backgroundMusic", std::move(music));
    JsonValue groups = JsonValue::Array();
    for (int g = 0; g < kGroupCount; ++g) {
        JsonValue group = JsonValue::Object();
        group.Set("group", JsonValue::Integer(kFirstGroupId + g));
        group.Set("label", Label(doc.m_labels[static_cast<std::size_t>(g)]));
        JsonValue zones = JsonValue::Array();
        for (const std::uint8_t code : doc.m_zoneGroups[static_cast<std::size_t>(g)])
            zones.Add(JsonValue::Integer(code));
        group.Set("zones", std::move(zones));
        groups.Add(std::move(group));
    }
    json.Set("groups", std::move(groups));
    AddSlots(json, doc, kInstallationSlots, std::size(kNamedSlots));
    AddOthers(
        json, "otherBackgroundMusic", doc.m_bgMusic, kZoneCount, 1,
        [&](std::size_t i) { return !IsMusicFlag(doc.m_bgMusic[i]); },
        [](std::int32_t flag) { return JsonValue::Integer(flag); });
    // The first kGroupCount labels already stand in groups, so they are passed over here, as named
    // slots are in otherSettings. An empty label or a zero setting below the usual count is left
    // out too; on reading, that position keeps what a fresh setup holds.
    AddOthers(
        json, "otherLabels", doc.m_labels, kLabelCount, 0,
        [&](std::size_t i) { return i >= kGroupCount && !doc.m_labels[i].empty(); }, Label);
    AddOthers(
        json, "otherSettings", doc.m_settings, kSettingCount, 0,
        [&](std::size_t i) { return !IsNamedSlot(static_cast<int>(i)) && doc.m_settings[i] != 0; },
        [](std::int32_t value) { return JsonValue::Integer(value); });
    return json;
}

bool SetupFromJson(const JsonValue& json, CPxcconfigDoc& doc, std::string* reason) {
    Reader in(json, reason);
    if (json.GetType() != JsonValue::Type::Object)
        return in.Fail("the document", "must be a JSON object");
    const JsonValue* schema = in.Member("schema");
    const JsonValue* kind = in.Member("kind");
    if (!schema || !kind)
        return false;
    if (schema->GetType() != JsonValue::Type::String ||
        (schema->AsText() != kJsonSchema && schema->AsText() != kJsonSchemaVersion1))
        return in.Fail("schema", std::string("must be \"") + kJsonSchema + "\" (or \"" +
                                     kJsonSchemaVersion1 + "\")");
    if (kind->GetType() != JsonValue::Type::String || kind->AsText() != "setup")
        return in.Fail("kind", "must be \"setup\" (this document is not a setup)");

    // Filled in a fresh setup: a document that fails part-way leaves the setup as it was.
    CPxcconfigDoc next;
    // These members are required, but here any 32-bit number will do: a zonePaging of 7 loads. The
    // ranges are tested in SendCheckFailures, so a setup with odd values can still be read.
    for (const NamedSlot& named : kNamedSlots) {
        const JsonValue* value = in.Member(named.name);
        if (!value ||
            !in.Int32(named.name, *value, &next.m_settings[static_cast<std::size_t>(named.slot)]))
            return false;
    }
    const JsonValue* music = in.Member("backgroundMusic");
    if (!music || !ReadMusic(in, *music, next))
        return false;
    const JsonValue* groups = in.Member("groups");
    if (!groups || !ReadGroups(in, *groups, next))
        return false;
    const auto readInt = [&in](const std::string& where, const JsonValue& value, std::size_t,
                               std::int32_t* out) { return in.Int32(where, value, out); };
    const auto readText = [&in](const std::string& where, const JsonValue& value, std::size_t,
                                std::string* out) { return in.Text(where, value, out); };
    // backgroundMusic must have been read by now: the first test below takes a flag other than 0
    // to mean that the zone is already in that list. The && stops at the first failure, so a later
    // list cannot overwrite its reason.
    const bool others =
        in.Others(
            "otherBackgroundMusic", next.m_bgMusic, kZoneCount, 1,
            [&](std::size_t i) { return next.m_bgMusic[i] == 0; },
            [&](const std::string& where, const JsonValue& value, std::size_t index,
                std::int32_t* out) {
                // Read first, because the test that follows looks at the value in *out.
                if (!in.Int32(where, value, out))
                    return false;
                // Zones 1 to 68 whose flag is 0 or 1 belong in backgroundMusic.
                return index >= kZoneCount || !IsMusicFlag(*out) ||
                       in.Fail(where, "is 0 or 1; list the zone in backgroundMusic instead");
            }) &&
        in.Others(
            "otherLabels", next.m_labels, kLabelCount, 0,
            [](std::size_t i) { return i >= kGroupCount; }, readText) &&
        in.Others(
            "otherSettings", next.m_settings, kSettingCount, 0,
            [](std::size_t i) { return !IsNamedSlot(static_cast<int>(i)); }, readInt);
    if (!others || !in.NoStrangers())
        return false;
    // Nothing is refused past this point, so the four stores change together or not at all. The
    // rest of doc stays as it is, and the old contents go away with next.
    doc.m_bgMusic.swap(next.m_bgMusic);
    doc.m_labels.swap(next.m_labels);
    doc.m_settings.swap(next.m_settings);
    doc.m_zoneGroups.swap(next.m_zoneGroups);
    return true;
}
