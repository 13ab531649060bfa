#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The byte encoding of a setup file: little-endian numbers, element counts of 2 or 2 + 4
// bytes, strings with a 1, 3 or 7 byte length prefix. One archive either stores (appends to
// a byte buffer) or loads (reads from a byte range it does not own).
//
// Loading checks every count and length against the bytes that are left, and every count
// against kMostStoreElements, before anything is allocated, and stops at the first failure,
// which it keeps with its position.
//
// A store of a setup holds 5 to 68 elements; files of other versions may hold more, but
// never this many. Empty labels take a byte each in the file but tens in memory: the bound
// keeps a hostile file's stores to a few tens of megabytes.
inline constexpr std::size_t kMostStoreElements = 1u << 20;

class CSetupArchive {
public:
    enum class Failure { None, EndsEarly, CountTooLarge, TooManyElements, WideCharacter };

    explicit CSetupArchive(std::vector<std::uint8_t>& out);
    CSetupArchive(const std::uint8_t* data, std::size_t size);

    bool IsStoring() const { return m_out != nullptr; }
    bool IsLoading() const { return m_out == nullptr; }

    // Names the item that follows, for the failure text ("the settings").
    void SetItem(std::string item) { m_item = std::move(item); }

    void WriteCount(std::size_t count);
    void WriteInt(std::int32_t value);
    void WriteString(const std::string& text);
    void WriteIntArray(const std::vector<std::int32_t>& values);
    void WriteStringArray(const std::vector<std::string>& texts);
    void WriteByteArray(const std::vector<std::uint8_t>& bytes);

    // Each replaces out with the array read; false (and out unchanged) on failure.
    bool ReadIntArray(std::vector<std::int32_t>& out);
    bool ReadStringArray(std::vector<std::string>& out);
    bool ReadByteArray(std::vector<std::uint8_t>& out);

    std::size_t Position() const { return m_pos; }
    Failure GetFailure() const { return m_failure; }
    std::size_t GetFailureOffset() const { return m_failureOffset; }
    // What went wrong, as the end of a sentence: "it ends early at byte 300, inside ...".
    std::string FailureText() const;

private:
    bool Fail(Failure failure, std::size_t offset, std::uint64_t count = 0);
    std::size_t Remaining() const { return m_size - m_pos; }
    bool Need(std::size_t bytes);
    bool ReadU8(std::uint8_t& value);
    bool ReadU16(std::uint16_t& value);
    bool ReadU32(std::uint32_t& value);
    bool ReadCount(std::size_t elementBytes, std::size_t& count);
    bool ReadStringLength(std::uint32_t& length, bool& wide);
    bool ReadString(std::string& text);
    void Put(std::uint64_t value, int bytes);

    std::vector<std::uint8_t>* m_out = nullptr;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    std::string m_item;
    Failure m_failure = Failure::None;
    std::size_t m_failureOffset = 0;
    std::uint64_t m_failureCount = 0;
    std::string m_failureItem;
};
