#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whole-file reads and replacing writes of setup files. On failure each gives the reason in
// the system's words (strerror) and leaves what it was given alone.
class CSetupFile {
public:
    static bool Read(const std::string& path, std::vector<std::uint8_t>& bytes,
                     std::string& reason);
    // Writes a temporary file beside the target, flushes it to disk and renames it over the
    // target, so the previous file stays whole until the new one is complete.
    static bool Replace(const std::string& path, const std::vector<std::uint8_t>& bytes,
                        std::string& reason);
};

// The sentences every reader and writer of setup files gives, reason being the system's
// words or the layout's ("it ends early at byte 300, in the group labels").
std::string CannotOpenSetupText(const std::string& path, const std::string& reason);
std::string CannotReadSetupText(const std::string& path, const std::string& reason);
std::string CannotSaveSetupText(const std::string& path, const std::string& reason);
