/*
 * Picks the format of a setup file from the ending of its name and moves a setup between that file
 * and the document. Loading reads the whole file into bytes first, then parses them as CSV, JSON
 * or the .pxc layout; saving builds the complete contents in memory before CSetupFile::Replace is
 * given them. Failures come back as false with a sentence in error, which is written without a
 * null test, so callers must pass a real string.
 */
#include "SetupStore.h"

#include "Json.h"
#include "SetupCsvStores.h"
#include "SetupFile.h"
#include "SetupJson.h"
#include "pxcconfigDoc.h"

#include <algorithm>
#include <cctype>

namespace {

bool EndsWith(const std::string& path, const std::string& ending) {
    if (path.size() < ending.size())
        return false;
    return std::equal(ending.begin(), ending.end(), path.end() - ending.size(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

// The problems found in the table are joined with semicolons into one reason, and doc is touched
// only once the table has been read.
bool LoadCsv(const std::string& path, const std::vector<std::uint8_t>& bytes, CPxcconfigDoc& doc,
             std::string* error) {
    CsvSetup table;
    CsvProblems problems;
    if (!ReadSetupCsv(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      table, problems)) {
        std::string reasons;
        for (const CsvProblem& problem : problems)
            reasons += (reasons.empty() ? "" : "; ") + problem.Text();
        *error = CannotReadSetupText(path, reasons);
        return false;
    }
    NewSetupFromCsv(table, doc);
    return true;
}

} // namespace

bool IsJsonName(const std::string& path) {
    return EndsWith(path, ".json");
}

bool IsCsvName(const std::string& path) {
    return EndsWith(path, ".csv");
}

bool LoadSetup(const std::string& path, CPxcconfigDoc& doc, std::string* error, bool* canonical) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!CSetupFile::Read(path, bytes, reason)) {
        *error = CannotOpenSetupText(path, reason);
        return false;
    }
    // For a table canonical is set before the parse, so it means something only when the load
    // returns true.
    if (IsCsvName(path)) {
        if (canonical)
            *canonical = true;
        return LoadCsv(path, bytes, doc, error);
    }
    if (IsJsonName(path)) {
        JsonValue json;
        JsonError where;
        if (!ParseJson(std::string(bytes.begin(), bytes.end()), &json, &where)) {
            *error = CannotReadSetupText(path, "it is not JSON (" + where.Text() + ")");
            return false;
        }
        if (!SetupFromJson(json, doc, &reason)) {
            *error = CannotReadSetupText(path, reason);
            return false;
        }
        if (canonical)
            *canonical = true;
        return true;
    }
    // As the window opens it: an empty file is a setup with nothing set.
    if (!doc.ReadBytes(bytes, reason)) {
        *error = CannotReadSetupText(path, reason);
        return false;
    }
    // Builds the file's bytes again from the stores just read; a single differing byte or another
    // length makes this false.
    if (canonical)
        *canonical = doc.FileBytes() == bytes;
    return true;
}

bool CanSaveSetup(const std::string& path, std::string* error) {
    std::string reason;
    if (CSetupFile::CanReplace(path, reason))
        return true;
    *error = CannotSaveSetupText(path, reason);
    return false;
}

bool SaveSetup(const std::string& path, CPxcconfigDoc& doc, std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (IsJsonName(path) || IsCsvName(path)) {
        const std::string text =
            IsJsonName(path) ? WriteJson(SetupToJson(doc)) : WriteSetupCsvFile(CsvFromSetup(doc));
        bytes.assign(text.begin(), text.end());
    } else {
        bytes = doc.FileBytes();
    }
    std::string reason;
    if (!CSetupFile::Replace(path, bytes, reason)) {
        *error = CannotSaveSetupText(path, reason);
        return false;
    }
    return true;
}
