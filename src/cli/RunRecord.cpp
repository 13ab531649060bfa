/*
 * Writes the common start and end of a run's JSON record; a command calls RecordHead, sets its own
 * members and closes with FinishRecord.
 */
#include "RunRecord.h"

#include "ExitCode.h"
#include "SetupJson.h"
#include "UtcTime.h"

namespace {

// How the run ended, as the record says it: doneWord ("programmed", "same") for 0, else the
// word for the exit status.
std::string VerdictWord(int status, const char* doneWord) {
    switch (status) {
    case kExitDone:
        return doneWord;
    case kExitDifferent:
        return "different";
    case kExitPort:
        return "no port";
    case kExitRefused:
        return "refused";
    case kExitNoAnswer:
        return "no answer";
    case kExitFile:
        return "file";
    // Takes kExitUsage and any status without a word of its own.
    default:
        return "command line";
    }
}

} // namespace

JsonValue RecordHead(const char* kind, const std::string& port, std::time_t when) {
    JsonValue record = SchemaObject(kind);
    record.Set("time", JsonValue::Text(UtcTimeText(when)));
    record.Set("port", port.empty() ? JsonValue() : JsonValue::Text(port));
    return record;
}

void FinishRecord(JsonValue& record, int status, const char* doneWord, const std::string& error) {
    record.Set("verdict", JsonValue::Text(VerdictWord(status, doneWord)));
    record.Set("exitStatus", JsonValue::Integer(status));
    // The last error line can be a mere note, as when a controller has no name, so a run that is
    // done gives null even if a text was passed.
    record.Set("error",
               status == kExitDone || error.empty() ? JsonValue() : JsonValue::Text(error));
}
