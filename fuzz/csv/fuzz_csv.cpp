// Arbitrary bytes as a setup's table (a spreadsheet's CSV): the reader must stay inside the
// input and name a place for every problem, and every table it accepts must write back to a
// table that reads as the same values.

#include "SetupCsv.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CsvSetup setup;
    CsvProblems problems;
    if (!ReadSetupCsv(text, setup, problems)) {
        if (problems.empty() || problems.size() > kMostCsvProblems + 1)
            __builtin_trap();
        for (const CsvProblem& problem : problems) {
            if (problem.what.empty() || problem.row < 0 || problem.column < 0)
                __builtin_trap();
        }
        return 0;
    }
    CsvSetup back;
    if (!ReadSetupCsv(WriteSetupCsv(setup), back, problems) || !(back == setup))
        __builtin_trap();
    return 0;
}
