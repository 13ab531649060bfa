#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// No setup comes near this; a larger file is refused before it is read.
inline constexpr std::size_t kMostSetupFileBytes = 16u << 20;

// Whole-file reads and replacing writes of setup files (and of the other files the program
// writes whole). On failure each gives the reason in the system's words (strerror) or its
// own, and leaves what it was given alone.
class CSetupFile {
public:
    enum class NewFile { Written, NameTaken, Failed };

    // Refuses a file larger than kMostSetupFileBytes.
    static bool Read(const std::string& path, std::vector<std::uint8_t>& bytes,
                     std::string& reason);
    // Writes a temporary file beside the target, flushes it to disk and renames it over the
    // target, so the previous file stays whole until the new one is complete. A symbolic
    // link is written through, dangling or not; a target this user may not write ("it is not
    // writable"), or one that is not a regular file (a device, a FIFO, a folder), is refused
    // before anything is written.
    static bool Replace(const std::string& path, const std::vector<std::uint8_t>& bytes,
                        std::string& reason);
    // Whether Replace would refuse the target before writing: false with the reason when it
    // is not writable or not a regular file. For callers that would do other work before the
    // write.
    static bool CanReplace(const std::string& path, std::string& reason);
    // For the files only this program writes, at names of its own (a backup's record): the
    // same replacement, but of the name itself. A symbolic link there is replaced, never
    // followed, so what it names is not touched; anything else not a regular file is refused.
    static bool ReplaceOwn(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           std::string& reason);
    // The same, but the name is taken only while nothing has it (not even a link), in one
    // step: two writers of the same name never overwrite each other; one of them gets
    // NameTaken.
    static NewFile WriteNew(const std::string& path, const std::vector<std::uint8_t>& bytes,
                            std::string& reason);
};

// The reasons the file layer gives in its own words.
std::string TooLargeReason();
std::string NotWritableReason();
std::string NotRegularReason();

// The sentences every reader and writer of setup files gives, reason being the system's
// words or the layout's ("it ends early at byte 300, in the group labels").
std::string CannotOpenSetupText(const std::string& path, const std::string& reason);
std::string CannotReadSetupText(const std::string& path, const std::string& reason);
std::string CannotSaveSetupText(const std::string& path, const std::string& reason);
