/*
 * Builds the info fields of a record from the facts learned from the controller's reports.
 * AddInfoFields finds the highest splitter number in three lists, then walks from 1 to that number
 * and looks each splitter up in each list, so a gap in one report becomes null with a reason and
 * not a missing entry. The helpers shape versions, status lines and serial numbers as JSON.
 */
#include "InfoRecord.h"

#include "ControllerFacts.h"
#include "Latin1.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// {"major": 2, "minor": 5, "text": "02.05"}.
JsonValue VersionJson(int major, int minor) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d", major, minor);
    JsonValue json = JsonValue::Object();
    json.Set("major", JsonValue::Integer(major));
    json.Set("minor", JsonValue::Integer(minor));
    json.Set("text", JsonValue::Text(text));
    return json;
}

// "Alarm Contact In" -> "alarmContactIn": a status field's name as a record's member.
std::string MemberName(const std::string& words) {
    // The first word is lowered whole; later words only get their first letter raised: "LED State"
    // gives "ledState", "Main LED" gives "mainLED".
    std::string name;
    bool first = true;
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        if (end == std::string::npos)
            end = words.size();
        std::string word = words.substr(start, end - start);
        // Two spaces in a row give an empty word, which has no word[0] to raise and must not use
        // up first.
        if (!word.empty()) {
            if (first)
                std::transform(word.begin(), word.end(), word.begin(),
                               [](unsigned char c) { return std::tolower(c); });
            else
                word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            name += word;
            first = false;
        }
        start = end + 1;
    }
    return name;
}

// A nullable field and, when it is null, why.
void SetOrReason(JsonValue& object, const char* name, JsonValue value, const std::string& reason) {
    // Read before value is moved from. Both members are written either way, the reason as null
    // when there is a value.
    const bool missing = value.GetType() == JsonValue::Type::Null;
    object.Set(name, std::move(value));
    object.Set(std::string(name) + "Reason",
               missing ? JsonValue::Text(Latin1ToUtf8(reason)) : JsonValue());
}

// "Alarm Contact In: NORMAL, Alarm Contact Out: NORMAL" into the object's members; a field
// the controller gave no name for is null.
void AddStatusFields(JsonValue& status, const std::string& line) {
    // In "Alarm Contact In: , Alarm Contact Out: NORMAL" the first field has an empty value and
    // becomes null, the second becomes "NORMAL". A piece without a colon before a space or at its
    // end adds nothing.
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(", ", start);
        if (end == std::string::npos)
            end = line.size();
        const std::string field = line.substr(start, end - start);
        const std::size_t colon = field.find(": ");
        if (colon != std::string::npos) {
            const std::string value = field.substr(colon + 2);
            status.Set(MemberName(field.substr(0, colon)),
                       value.empty() ? JsonValue() : JsonValue::Text(Latin1ToUtf8(value)));
        } else if (!field.empty() && field.back() == ':') {
            status.Set(MemberName(field.substr(0, field.size() - 1)), JsonValue());
        }
        start = end + 2;
    }
}

JsonValue SerialJson(const LearnedSerialNumber& serial) {
    // Takes exactly two elements, so no terminating zero is needed. 12, A, B and 345 give the text
    // "12-AB-345".
    const std::string letters = {serial.letters[0], serial.letters[1]};
    JsonValue json = JsonValue::Object();
    json.Set("text", JsonValue::Text(Latin1ToUtf8(std::to_string(serial.first) + "-" + letters +
                                                  "-" + std::to_string(serial.last))));
    json.Set("first", JsonValue::Integer(serial.first));
    json.Set("letters", JsonValue::Text(Latin1ToUtf8(letters)));
    json.Set("last", JsonValue::Integer(serial.last));
    return json;
}

} // namespace

void AddInfoFields(JsonValue& record, const CControllerFacts& facts, const InfoNotes& notes) {
    // Unit 0 is the controller and units from 1 up are splitters, so one lookup serves both. The
    // first match wins.
    const auto firmwareOf = [&facts](int unit) {
        for (const LearnedFirmware& firmware : facts.firmware) {
            if (firmware.unit == unit)
                return VersionJson(firmware.major, firmware.minor);
        }
        return JsonValue();
    };
    SetOrReason(record, "controllerFirmware", firmwareOf(0),
                "not in the Zone Controller's firmware report");

    // Every splitter any report named.
    int count = 0;
    // The highest number, not the number of entries: firmware for units 0, 1 and 3 and a status
    // for 2 give 3. With no splitter at all the array stays empty.
    for (const LearnedFirmware& firmware : facts.firmware)
        count = std::max(count, firmware.unit);
    for (const LearnedSplitterStatus& status : facts.splitterStatus)
        count = std::max(count, status.splitter);
    for (const LearnedSerialNumber& serial : facts.serialNumbers)
        count = std::max(count, serial.splitter);

    JsonValue splitters = JsonValue::Array();
    for (int splitter = 1; splitter <= count; ++splitter) {
        JsonValue item = JsonValue::Object();
        item.Set("splitter", JsonValue::Integer(splitter));
        SetOrReason(item, "firmware", firmwareOf(splitter),
                    "not in the Zone Controller's firmware report");

        const auto status = std::find_if(
            facts.splitterStatus.begin(), facts.splitterStatus.end(),
            [splitter](const LearnedSplitterStatus& s) { return s.splitter == splitter; });
        const bool listed = status != facts.splitterStatus.end();
        // Null means the status report has no entry for this splitter, false that it has one but
        // the splitter was not reached. listed guards the end iterator.
        item.Set("reached", listed ? JsonValue::Bool(status->reached) : JsonValue());
        // Stays null unless the splitter was reached. A reached one without detail lines gets an
        // empty object, which counts as a value and so needs no reason.
        JsonValue fields;
        if (listed && status->reached) {
            fields = JsonValue::Object();
            for (const std::string& line : status->details)
                AddStatusFields(fields, line);
        }
        SetOrReason(item, "status", std::move(fields),
                    listed ? "The Zone Controller failed to communicate with this splitter."
                    : !notes.splitterStatus.empty() ? notes.splitterStatus
                                                    : "not in the Zone Controller's status report");

        const auto serial = std::find_if(
            facts.serialNumbers.begin(), facts.serialNumbers.end(),
            [splitter](const LearnedSerialNumber& s) { return s.splitter == splitter; });
        const bool reported = serial != facts.serialNumbers.end();
        // An invalid number is left out, with a reason that sets it apart from a splitter the
        // report did not list.
        SetOrReason(
            item, "serialNumber", reported && serial->IsValid() ? SerialJson(*serial) : JsonValue(),
            reported ? "The Zone Controller reported it as Invalid (a part is 0)."
            : !notes.serialNumbers.empty() ? notes.serialNumbers
                                           : "not in the Zone Controller's serial number report");
        splitters.Add(std::move(item));
    }
    record.Set("splitters", std::move(splitters));
    // Stands on the record itself because splitters can be empty, and then no item could carry the
    // note.
    record.Set("splitterNote", notes.splitterStatus.empty()
                                   ? JsonValue()
                                   : JsonValue::Text(Latin1ToUtf8(notes.splitterStatus)));
}
