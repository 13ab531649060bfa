/*
 * Builds a small fixed setup as JSON text and saves it, so that a benchmark can hand the returned
 * path to pxcctl send.
 */
#pragma once

#include <fstream>
#include <string>

// A setup zcsim's default installation (CLASS_A, 2 splitters) takes, as JSON, written into
// folder under name; its path.
inline std::string WriteBenchSetup(const std::string& folder, const std::string& name) {
    std::string groups;
    // The comma goes before each entry but the first, so the array has no trailing one; group 91
    // gets zones 1, 0, 0, 0, 0 and groups 92 to 99 all zeros.
    for (int group = 91; group <= 99; ++group)
        groups += std::string(group > 91 ? ", " : "") + "{\"group\": " + std::to_string(group) +
                  ", \"label\": \"\", \"zones\": [" + (group == 91 ? "1" : "0") + ", 0, 0, 0, 0]}";
    const std::string path = folder + "/" + name;
    // The folder must exist already, since ofstream creates no directories; the temporary stream
    // closes at the end of this statement, so the text is flushed before the path is returned.
    std::ofstream(path) << "{\"schema\": \"pxcctl/2\", \"kind\": \"setup\", \"audioClass\": 0, "
                           "\"splitters\": 2, \"zonePaging\": 0, \"silenceTimeout\": 10, "
                           "\"maxPagingEnabled\": 1, \"maxPagingDuration\": 5, "
                           "\"backgroundMusic\": [1], \"groups\": ["
                        << groups
                        << "], \"traceFlags\": 0, \"versionMajor\": 2, "
                           "\"versionMinor\": 0}\n";
    return path;
}
