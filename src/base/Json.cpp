/*
 * Reads JSON text into a tree of JsonValue and writes such a tree back as text. Reading is a
 * recursive descent over one shared position, m_pos: a parse method starts on the first character
 * of its value and leaves the position just past it. The first failure records its message and
 * place, and false then travels up through the callers. Writing puts out ASCII only and chooses
 * between one line and an indented block for each container. Both directions use NextUtf8 to tell
 * well-formed UTF-8 from stray bytes.
 */
#include "Json.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <numeric>

namespace {

// Measured over the indent and the flat text only; a key before it or a comma after it can make
// the line longer.
constexpr std::size_t kInlineWidth = 96;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Does no range check: ParseEscape has already refused lone surrogates and joined pairs. U+00FC,
// for example, takes the two-byte branch and becomes 0xC3 0xBC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One code point of well-formed UTF-8 at text[pos]; false for anything else.
bool NextUtf8(const std::string& text, std::size_t& pos, std::uint32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int extra = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        // The smallest code point that needs this length. A longer form than necessary is refused
        // by it: 0xC0 0x80 decodes to 0, which is below 0x80.
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    // pos + extra is the index of the last continuation byte, so a sequence cut off by the end of
    // the text is refused before it is read.
    if (pos + static_cast<std::size_t>(extra) >= text.size())
        return false;
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(pos + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, values past the end of Unicode, and surrogates, which stand for no
    // character in UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    // The position moves only on success. ParseString relies on that to report the bad byte's
    // place, and WriteString to pick up the byte that failed.
    pos += static_cast<std::size_t>(extra) + 1;
    return true;
}

} // namespace

JsonValue JsonValue::Bool(bool value) {
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = value;
    return v;
}

JsonValue JsonValue::Integer(std::int64_t value) {
    JsonValue v;
    v.m_type = Type::Number;
    v.m_integral = true;
    v.m_integer = value;
    return v;
}

JsonValue JsonValue::Text(std::string utf8) {
    JsonValue v;
    v.m_type = Type::String;
    v.m_text = std::move(utf8);
    return v;
}

JsonValue JsonValue::Array() {
    JsonValue v;
    v.m_type = Type::Array;
    return v;
}

JsonValue JsonValue::Object() {
    JsonValue v;
    v.m_type = Type::Object;
    return v;
}

// A linear search that returns the first match, or nullptr if there is none. The pointer leads
// into m_members, so a later Set on the same object can invalidate it.
const JsonValue* JsonValue::Find(const std::string& key) const {
    for (const Member& member : m_members) {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

JsonValue& JsonValue::Add(JsonValue value) {
    m_items.push_back(std::move(value));
    return *this;
}

// Appends without looking for the key, which keeps the order of insertion but lets a key stand
// twice. Find then sees only the first; the reader refuses such objects through NoKeyTwice.
JsonValue& JsonValue::Set(std::string key, JsonValue value) {
    m_members.emplace_back(std::move(key), std::move(value));
    return *this;
}

std::string JsonError::Text() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// Good for one parse: m_pos and m_error are not reset, so ParseJson makes a new reader for each
// text. The text is held by reference and must outlive the reader.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : m_text(text) {}

    bool Parse(JsonValue* value, JsonError* error) {
        m_values = 0;
        // The comma expression skips trailing space before testing for the end; Fail returns
        // false, so anything left over turns the result into a failure. On failure *value may hold
        // a partly built tree.
        const bool ok = ParseValue(*value, 0) && (SkipSpace(), AtEnd() || Fail("unexpected text "
                                                                               "after the value"));
        if (!ok)
            *error = m_error;
        return ok;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Gives '\0' at the end, so callers can compare the next character without a bounds check:
    // '\0' matches no JSON syntax.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    // Keeps the first failure only and returns false, so callers can return it directly. The place
    // is counted from m_pos at this moment, so m_pos must already stand at the fault. Columns
    // count characters, not bytes: UTF-8 continuation bytes are passed over, and "ü" moves the
    // column by one.
    bool Fail(const std::string& message) {
        if (m_error.message.empty()) {
            m_error.message = message;
            m_error.line = 1;
            m_error.column = 1;
            for (std::size_t i = 0; i < m_pos && i < m_text.size(); ++i) {
                if (m_text[i] == '\n') {
                    ++m_error.line;
                    m_error.column = 1;
                } else if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) {
                    ++m_error.column;
                }
            }
        }
        return false;
    }

    void SkipSpace() {
        while (!AtEnd() && IsSpace(m_text[m_pos]))
            ++m_pos;
    }

    bool Expect(const char* word) {
        const std::size_t start = m_pos;
        for (const char* c = word; *c; ++c, ++m_pos) {
            if (Peek() != *c) {
                // Goes back so that the error names the start of the word, not the letter that
                // differs.
                m_pos = start;
                return Fail(std::string("expected ") + word);
            }
        }
        return true;
    }

    bool ParseValue(JsonValue& value, int depth) {
        SkipSpace();
        if (AtEnd())
            return Fail("the text ends where a value should be");
        // Counts values over the whole text, containers included and keys not, which bounds the
        // memory that a wide but shallow text can take.
        if (++m_values > kMaxJsonValues)
            return Fail("more than " + std::to_string(kMaxJsonValues) + " values");
        switch (Peek()) {
        case '{':
            // depth is the number of containers already open: Parse starts at 0, so the outermost
            // object or array is level 1. The check against kMaxJsonDepth in ParseObject and
            // ParseArray is what bounds the recursion.
            return ParseObject(value, depth + 1);
        case '[':
            return ParseArray(value, depth + 1);
        case '"':
            value.m_type = JsonValue::Type::String;
            return ParseString(value.m_text);
        case 't':
            value = JsonValue::Bool(true);
            return Expect("true");
        case 'f':
            value = JsonValue::Bool(false);
            return Expect("false");
        case 'n':
            value = JsonValue();
            return Expect("null");
        default:
            // Any other character lands here too, and ParseNumber answers it with "expected a
            // value".
            return ParseNumber(value);
        }
    }

    bool ParseObject(JsonValue& value, int depth) {
        if (depth > kMaxJsonDepth)
            return Fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        value = JsonValue::Object();
        ++m_pos;
        SkipSpace();
        if (Peek() == '}') {
            ++m_pos;
            return true;
        }
        // Where each key ends, to name the place of a duplicate found once all are read.
        std::vector<std::size_t> keyEnds;
        for (;;) {
            SkipSpace();
            // Also reached after a comma, so a trailing comma as in {"a":1,} fails here.
            // ParseString skips the opening quote without looking at it and depends on this test.
            if (Peek() != '"')
                return Fail("expected a key in double quotes");
            std::string key;
            if (!ParseString(key))
                return false;
            // Pushed once per key in the order of the members, so keyEnds[i] belongs to
            // m_members[i] when NoKeyTwice runs.
            keyEnds.push_back(m_pos);
            SkipSpace();
            if (Peek() != ':')
                return Fail("expected ':'");
            ++m_pos;
            JsonValue member;
            if (!ParseValue(member, depth))
                return false;
            value.Set(std::move(key), std::move(member));
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == '}') {
                ++m_pos;
                return NoKeyTwice(value.m_members, keyEnds);
            }
            return Fail("expected ',' or '}'");
        }
    }

    // The keys sorted (n log n, where a search for each would be quadratic); the first key
    // that repeats an earlier one is named at its place.
    bool NoKeyTwice(const std::vector<JsonValue::Member>& members,
                    const std::vector<std::size_t>& keyEnds) {
        // Indices are sorted rather than the members, which stay in the order of the text.
        std::vector<std::size_t> order(members.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Stability keeps equal keys in text order, so of two neighbours that match, order[i] is
        // the later one in the text.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return members[a].first < members[b].first;
        });
        std::size_t repeat = members.size();
        for (std::size_t i = 1; i < order.size(); ++i) {
            // The smallest index wins, which is the first repeat in reading order. For the keys a,
            // b, b, a the sorted order is 0, 3, 1, 2; the repeats are 3 and 2, and the second b is
            // reported.
            if (members[order[i]].first == members[order[i - 1]].first)
                repeat = std::min(repeat, order[i]);
        }
        if (repeat == members.size())
            return true;
        // Moves the position back from the closing brace, since Fail works out line and column
        // from it.
        m_pos = keyEnds[repeat];
        return Fail("the key \"" + members[repeat].first + "\" comes twice");
    }

    bool ParseArray(JsonValue& value, int depth) {
        if (depth > kMaxJsonDepth)
            return Fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        value = JsonValue::Array();
        ++m_pos;
        SkipSpace();
        if (Peek() == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            JsonValue item;
            // After a comma a value must follow, so [1,] fails inside this call, where ']' is no
            // start of a value.
            if (!ParseValue(item, depth))
                return false;
            value.Add(std::move(item));
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == ']') {
                ++m_pos;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    // Reads exactly four digits, high digit first, in either case. A text that ends early fails as
    // well, because Peek then gives '\0'.
    bool ParseHex4(std::uint32_t& unit) {
        unit = 0;
        for (int i = 0; i < 4; ++i, ++m_pos) {
            const char c = Peek();
            unit <<= 4;
            if (IsDigit(c))
                unit |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return Fail("expected four hexadecimal digits after \\u");
        }
        return true;
    }

    bool ParseEscape(std::string& out) {
        const char c = Peek();
        ++m_pos;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            // Steps back onto the unknown character so the error points at it. If the text ended
            // after the backslash, this also undoes the step past the end.
            --m_pos;
            return Fail("unknown escape in a string");
        }
        std::uint32_t unit = 0;
        if (!ParseHex4(unit))
            return false;
        // Surrogates are halves of a UTF-16 pair. Only a high one followed at once by an escaped
        // low one makes a character; alone, either half would give invalid UTF-8.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return Fail("a \\u escape holds half of a character (a low surrogate alone)");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low = 0;
            // The position moves past the backslash only if there is one; the 'u' is then tested
            // as the next character.
            if (Peek() != '\\' || (++m_pos, Peek() != 'u'))
                return Fail("a \\u escape holds half of a character (a high surrogate alone)");
            ++m_pos;
            if (!ParseHex4(low))
                return false;
            if (low < 0xDC00 || low > 0xDFFF)
                return Fail("a \\u escape holds half of a character (a high surrogate alone)");
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, unit);
        return true;
    }

    bool ParseString(std::string& out) {
        ++m_pos;
        out.clear();
        for (;;) {
            if (AtEnd())
                return Fail("a string is not closed");
            const char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c == '\\') {
                ++m_pos;
                if (!ParseEscape(out))
                    return false;
                continue;
            }
            // Raw line breaks and tabs are refused too; 0x7F is let through, as JSON allows it.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("a control character in a string must be written as an escape");
            const std::size_t start = m_pos;
            std::uint32_t cp = 0;
            if (!NextUtf8(m_text, m_pos, cp))
                return Fail("the text is not valid UTF-8");
            // The bytes are copied as they stand once NextUtf8 has accepted them, so no
            // re-encoding is needed and the string is valid UTF-8.
            out.append(m_text, start, m_pos - start);
        }
    }

    bool ParseNumber(JsonValue& value) {
        const std::size_t start = m_pos;
        if (Peek() == '-')
            ++m_pos;
        if (!IsDigit(Peek()))
            return Fail("expected a value");
        // A leading zero ends the whole part. In 012 the number is 0, and the caller then fails on
        // the 1 it finds in place of a separator or the end.
        if (Peek() == '0')
            ++m_pos;
        else
            while (IsDigit(Peek()))
                ++m_pos;
        bool integral = true;
        if (Peek() == '.') {
            integral = false;
            ++m_pos;
            if (!IsDigit(Peek()))
                return Fail("expected a digit after the decimal point");
            while (IsDigit(Peek()))
                ++m_pos;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            integral = false;
            ++m_pos;
            if (Peek() == '+' || Peek() == '-')
                ++m_pos;
            if (!IsDigit(Peek()))
                return Fail("expected a digit in the exponent");
            while (IsDigit(Peek()))
                ++m_pos;
        }
        value = JsonValue();
        value.m_type = JsonValue::Type::Number;
        // Numbers with a fraction or an exponent are checked for form but their value is not kept;
        // even 1e3 does not count as an integer.
        if (!integral)
            return true;
        // Whole numbers beyond 64 bits are numbers still, only not integers we can hold.
        const bool negative = m_text[start] == '-';
        std::uint64_t magnitude = 0;
        // The negative side reaches one further: 2^63 is allowed after a minus sign, 2^63 - 1
        // without one.
        const std::uint64_t limit =
            negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = start + (negative ? 1 : 0); i < m_pos; ++i) {
            const auto digit = static_cast<std::uint64_t>(m_text[i] - '0');
            // Tests before multiplying, so magnitude never passes the limit or wraps. For
            // 9223372036854775808 the last digit is 8, (limit - 8) / 10 is 922337203685477579, and
            // the magnitude 922337203685477580 is above it, so the value stays a non-integral
            // number.
            if (magnitude > (limit - digit) / 10)
                return true;
            magnitude = magnitude * 10 + digit;
        }
        value.m_integral = true;
        // Negated while unsigned, so that 2^63 becomes the lowest 64-bit integer without signed
        // overflow.
        value.m_integer = negative ? static_cast<std::int64_t>(0 - magnitude)
                                   : static_cast<std::int64_t>(magnitude);
        return true;
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
    std::size_t m_values = 0;
    // An empty message means that nothing has failed yet, so every message given to Fail must have
    // text.
    JsonError m_error;
};

bool ParseJson(const std::string& text, JsonValue* value, JsonError* error) {
    JsonReader reader(text);
    return reader.Parse(value, error);
}

namespace {

void WriteString(std::string& out, const std::string& utf8) {
    out += '"';
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char c = utf8[pos];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
            ++pos;
            continue;
        }
        // Where char is signed, bytes from 0x80 up are negative and fail the first comparison, so
        // they go on to NextUtf8 either way.
        if (c >= 0x20 && c < 0x7F) {
            out += c;
            ++pos;
            continue;
        }
        std::uint32_t cp = 0;
        if (!NextUtf8(utf8, pos, cp)) {
            // Our own texts are UTF-8; a stray byte is written as the character it would be
            // in Latin-1 rather than dropped.
            cp = static_cast<unsigned char>(utf8[pos]);
            ++pos;
        }
        // The longest content is a surrogate pair, twelve characters and the terminator.
        char cell[16];
        if (cp >= 0x10000) {
            // The reverse of the sum in ParseEscape: 0x1F600 leaves 0xF600, whose upper bits give
            // 0xD83D and lower ten bits 0xDE00.
            const std::uint32_t v = cp - 0x10000;
            std::snprintf(cell, sizeof cell, "\\u%04x\\u%04x", 0xD800 + (v >> 10),
                          0xDC00 + (v & 0x3FF));
        } else {
            std::snprintf(cell, sizeof cell, "\\u%04x", cp);
        }
        out += cell;
    }
    out += '"';
}

bool IsPlain(const JsonValue& value) {
    return value.GetType() != JsonValue::Type::Array && value.GetType() != JsonValue::Type::Object;
}

// An empty array counts as plain too.
bool IsPlainArray(const JsonValue& value) {
    if (value.GetType() != JsonValue::Type::Array)
        return false;
    for (const JsonValue& item : value.Items()) {
        if (!IsPlain(item))
            return false;
    }
    return true;
}

// What may stand on one line: plain values, arrays of them, and objects of both.
bool IsFlat(const JsonValue& value) {
    // An array that holds an object or another array is not flat, so a list of records is broken
    // up and each record gets its own chance to fit on a line.
    if (value.GetType() != JsonValue::Type::Object)
        return IsPlain(value) || IsPlainArray(value);
    for (const auto& member : value.Members()) {
        if (!IsPlain(member.second) && !IsPlainArray(member.second))
            return false;
    }
    return true;
}

void WritePlain(std::string& out, const JsonValue& value) {
    switch (value.GetType()) {
    case JsonValue::Type::Bool:
        out += value.AsBool() ? "true" : "false";
        return;
    case JsonValue::Type::Number:
        // The program builds whole numbers only.
        out += std::to_string(value.AsInteger());
        return;
    case JsonValue::Type::String:
        WriteString(out, value.AsText());
        return;
    default:
        out += "null";
        return;
    }
}

// Only for values that IsFlat accepts: array items go straight to WritePlain, which would write a
// container as null. The recursion therefore goes one level deep, from an object to a plain array
// in it.
void WriteFlat(std::string& out, const JsonValue& value) {
    if (IsPlain(value)) {
        WritePlain(out, value);
        return;
    }
    const bool isArray = value.GetType() == JsonValue::Type::Array;
    out += isArray ? '[' : '{';
    bool first = true;
    const auto separate = [&] {
        out += first ? "" : ", ";
        first = false;
    };
    if (isArray) {
        for (const JsonValue& item : value.Items()) {
            separate();
            WritePlain(out, item);
        }
    } else {
        for (const auto& [key, member] : value.Members()) {
            separate();
            WriteString(out, key);
            out += ": ";
            WriteFlat(out, member);
        }
    }
    out += isArray ? ']' : '}';
}

// Starts where the caller has left the line, after the padding or the key, so the opening bracket
// is not indented here. indent is the column of the line that holds the value, and the closing
// bracket returns to it.
void WriteValue(std::string& out, const JsonValue& value, int indent) {
    if (IsPlain(value)) {
        WritePlain(out, value);
        return;
    }
    const bool isArray = value.GetType() == JsonValue::Type::Array;
    const bool empty = isArray ? value.Items().empty() : value.Members().empty();
    if (empty) {
        out += isArray ? "[]" : "{}";
        return;
    }
    // Below the top, a flat value that fits the width stays on its line.
    if (indent > 0 && IsFlat(value)) {
        std::string line;
        WriteFlat(line, value);
        // With an indent of 2, flat text of up to 94 characters stays on the line; one more and
        // the value is broken up.
        if (line.size() + static_cast<std::size_t>(indent) <= kInlineWidth) {
            out += line;
            return;
        }
    }
    const std::string pad(static_cast<std::size_t>(indent) + 2, ' ');
    out += isArray ? "[\n" : "{\n";
    bool first = true;
    const auto next = [&] {
        // The comma goes before each element except the first, so none trails the last one, which
        // the reader would refuse.
        out += first ? "" : ",\n";
        first = false;
        out += pad;
    };
    if (isArray) {
        for (const JsonValue& item : value.Items()) {
            next();
            WriteValue(out, item, indent + 2);
        }
    } else {
        for (const auto& [key, member] : value.Members()) {
            next();
            WriteString(out, key);
            out += ": ";
            WriteValue(out, member, indent + 2);
        }
    }
    out += '\n';
    out += std::string(static_cast<std::size_t>(indent), ' ');
    out += isArray ? ']' : '}';
}

} // namespace

std::string WriteJson(const JsonValue& value) {
    std::string out;
    WriteValue(out, value, 0);
    // The text ends with a line break, which the reader skips as space after the value.
    out += '\n';
    return out;
}
