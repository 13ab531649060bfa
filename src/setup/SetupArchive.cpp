/*
 * Packs numbers, strings and arrays into a byte buffer and unpacks them from a byte range. Storing
 * ends in appends to m_out; loading moves m_pos over the data, and the array readers take a
 * checked count from ReadCount before they read elements. The number readers ask Need for their
 * bytes first, and Need refuses once a failure is kept, so after the first failure later reads
 * return false too. FailureText then puts that failure into words.
 */
#include "SetupArchive.h"

namespace {

// A count of 65535 or more takes this value and then four bytes: 65534 is stored as FE FF, 65535
// as FF FF FF FF 00 00.
constexpr std::uint16_t kCountEscape = 0xFFFF;
constexpr std::uint8_t kLengthEscape = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint16_t kLongLength = 0xFFFF;

} // namespace

CSetupArchive::CSetupArchive(std::vector<std::uint8_t>& out) : m_out(&out) {}

// Null data counts as no bytes, so the first read fails as EndsEarly at byte 0 and the pointer is
// not touched.
CSetupArchive::CSetupArchive(const std::uint8_t* data, std::size_t size)
    : m_data(data), m_size(data ? size : 0) {}

// Low byte first: Put(0x1234, 2) appends 34 12. Needs a storing archive, as m_out is null in a
// loading one.
void CSetupArchive::Put(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        m_out->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    // Position() is thus the size of the whole buffer, with whatever it held before this archive.
    m_pos = m_out->size();
}

void CSetupArchive::WriteCount(std::size_t count) {
    if (count < kCountEscape) {
        Put(count, 2);
    } else {
        Put(kCountEscape, 2);
        Put(count, 4);
    }
}

void CSetupArchive::WriteInt(std::int32_t value) {
    Put(static_cast<std::uint32_t>(value), 4);
}

void CSetupArchive::WriteString(const std::string& text) {
    const std::size_t length = text.size();
    // 254 characters still fit the one-byte form (FE); 255 become FF FF 00, since a lone FF
    // announces a longer prefix.
    if (length < kLengthEscape) {
        Put(length, 1);
    } else if (length < kWideMarker) {
        Put(kLengthEscape, 1);
        Put(length, 2);
    } else {
        // A length of 65534 comes here too: in the two-byte form it would be FFFE, which the
        // reader takes for the wide marker.
        Put(kLengthEscape, 1);
        Put(kLongLength, 2);
        Put(length, 4);
    }
    m_out->insert(m_out->end(), text.begin(), text.end());
    m_pos = m_out->size();
}

void CSetupArchive::WriteIntArray(const std::vector<std::int32_t>& values) {
    WriteCount(values.size());
    for (std::int32_t value : values)
        WriteInt(value);
}

void CSetupArchive::WriteStringArray(const std::vector<std::string>& texts) {
    WriteCount(texts.size());
    for (const std::string& text : texts)
        WriteString(text);
}

void CSetupArchive::WriteByteArray(const std::vector<std::uint8_t>& bytes) {
    WriteCount(bytes.size());
    m_out->insert(m_out->end(), bytes.begin(), bytes.end());
    m_pos = m_out->size();
}

// Keeps the first failure only, with a copy of the item's name, since SetItem may have moved on by
// the time the text is asked for. The result is false so that a reader can return the call itself.
bool CSetupArchive::Fail(Failure failure, std::size_t offset, std::uint64_t count) {
    if (m_failure == Failure::None) {
        m_failure = failure;
        m_failureOffset = offset;
        m_failureCount = count;
        m_failureItem = m_item;
    }
    return false;
}

// A range that runs out is reported at its end, not where the read began: four bytes wanted at
// byte 8 of 10 give offset 10. m_pos stays where it was.
bool CSetupArchive::Need(std::size_t bytes) {
    if (m_failure != Failure::None)
        return false;
    return bytes <= Remaining() || Fail(Failure::EndsEarly, m_size);
}

bool CSetupArchive::ReadU8(std::uint8_t& value) {
    if (!Need(1))
        return false;
    value = m_data[m_pos++];
    return true;
}

bool CSetupArchive::ReadU16(std::uint16_t& value) {
    if (!Need(2))
        return false;
    value = static_cast<std::uint16_t>(m_data[m_pos] | m_data[m_pos + 1] << 8);
    m_pos += 2;
    return true;
}

bool CSetupArchive::ReadU32(std::uint32_t& value) {
    if (!Need(4))
        return false;
    value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | m_data[m_pos + static_cast<std::size_t>(i)];
    m_pos += 4;
    return true;
}

// The count is refused unless the rest of the file can hold that many elements of at least
// elementBytes each, so a damaged count never turns into a huge allocation.
bool CSetupArchive::ReadCount(std::size_t elementBytes, std::size_t& count) {
    // Kept so that a refused count is reported where it stands, not behind it.
    const std::size_t start = m_pos;
    std::uint16_t shortCount = 0;
    if (!ReadU16(shortCount))
        return false;
    std::uint64_t value = shortCount;
    if (shortCount == kCountEscape) {
        std::uint32_t longCount = 0;
        if (!ReadU32(longCount))
            return false;
        value = longCount;
    }
    // The product is taken in 64 bits, where a 32-bit count times 4 cannot wrap. Three integers
    // with 10 bytes left need 12 and are refused.
    if (value * elementBytes > Remaining())
        return Fail(Failure::CountTooLarge, start, value);
    if (value > kMostStoreElements)
        return Fail(Failure::TooManyElements, start, value);
    count = static_cast<std::size_t>(value);
    return true;
}

// After FF FE FF the length prefix starts again and counts 16-bit characters.
bool CSetupArchive::ReadStringLength(std::uint32_t& length, bool& wide) {
    wide = false;
    std::uint8_t byteLength = 0;
    if (!ReadU8(byteLength))
        return false;
    if (byteLength < kLengthEscape) {
        length = byteLength;
        return true;
    }
    std::uint16_t wordLength = 0;
    if (!ReadU16(wordLength))
        return false;
    // FF FE FF 05 means five 16-bit characters, ten bytes in all.
    if (wordLength == kWideMarker) {
        wide = true;
        if (!ReadU8(byteLength))
            return false;
        if (byteLength < kLengthEscape) {
            length = byteLength;
            return true;
        }
        if (!ReadU16(wordLength))
            return false;
    }
    // Behind a wide marker FFFE is no marker any more but a plain length of 65534.
    if (wordLength < kLongLength) {
        length = wordLength;
        return true;
    }
    return ReadU32(length);
}

bool CSetupArchive::ReadString(std::string& text) {
    const std::size_t start = m_pos;
    std::uint32_t length = 0;
    bool wide = false;
    if (!ReadStringLength(length, wide))
        return false;
    // 64 bits again: 0x80000000 wide characters are 4294967296 bytes, which 32 bits would turn
    // into 0 and let past the check below.
    const std::uint64_t bytes = std::uint64_t{length} * (wide ? 2 : 1);
    if (bytes > Remaining())
        return Fail(Failure::EndsEarly, m_size);
    const std::uint8_t* chars = m_data + m_pos;
    if (!wide) {
        text.assign(reinterpret_cast<const char*>(chars), length);
        m_pos += length;
        return true;
    }
    // A wide string is kept when every character fits in 8 bits (Latin-1, as labels are).
    std::string narrow(length, '\0');
    // The second byte of each pair is the high one: 41 00 becomes "A", while AC 20 is refused. The
    // text and m_pos change only after the whole string has passed.
    for (std::uint32_t i = 0; i < length; ++i) {
        if (chars[2 * i + 1] != 0)
            return Fail(Failure::WideCharacter, start);
        narrow[i] = static_cast<char>(chars[2 * i]);
    }
    text = std::move(narrow);
    m_pos += static_cast<std::size_t>(bytes);
    return true;
}

bool CSetupArchive::ReadIntArray(std::vector<std::int32_t>& out) {
    std::size_t count = 0;
    if (!ReadCount(4, count))
        return false;
    std::vector<std::int32_t> values(count);
    for (std::int32_t& value : values) {
        std::uint32_t raw = 0;
        // The result needs no test, as ReadCount(4, ...) has made sure that four bytes are there
        // for each value.
        ReadU32(raw);
        value = static_cast<std::int32_t>(raw);
    }
    out = std::move(values);
    return true;
}

bool CSetupArchive::ReadStringArray(std::vector<std::string>& out) {
    std::size_t count = 0;
    // One byte is the least a string takes, its length prefix when empty. Longer strings can still
    // run out, so each ReadString is tested, and out is replaced only after the last one.
    if (!ReadCount(1, count))
        return false;
    std::vector<std::string> texts(count);
    for (std::string& text : texts) {
        if (!ReadString(text))
            return false;
    }
    out = std::move(texts);
    return true;
}

bool CSetupArchive::ReadByteArray(std::vector<std::uint8_t>& out) {
    std::size_t count = 0;
    if (!ReadCount(1, count))
        return false;
    // The count was checked against the bytes left, so this range ends within the data.
    out.assign(m_data + m_pos, m_data + m_pos + count);
    m_pos += count;
    return true;
}

std::string CSetupArchive::FailureText() const {
    const std::string where = m_failureItem.empty() ? std::string() : ", in " + m_failureItem;
    switch (m_failure) {
    case Failure::None:
        break;
    case Failure::EndsEarly:
        return "it ends early at byte " + std::to_string(m_failureOffset) + where;
    case Failure::CountTooLarge:
        return "the count " + std::to_string(m_failureCount) + " at byte " +
               std::to_string(m_failureOffset) + where +
               ", is larger than the rest of the file can hold (it ends at byte " +
               std::to_string(m_size) + ")";
    case Failure::TooManyElements:
        return "the count " + std::to_string(m_failureCount) + " at byte " +
               std::to_string(m_failureOffset) + where + ", is more than a setup holds (" +
               std::to_string(kMostStoreElements) + " at most)";
    case Failure::WideCharacter:
        return "the wide-character text at byte " + std::to_string(m_failureOffset) + where +
               ", holds a character that does not fit in 8 bits";
    }
    return {};
}
