#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// JSON as pxcctl and the backups' records read and write it. Strings hold UTF-8; the reader accepts
// nothing else (no bad UTF-8, no lone surrogates, no duplicate keys, at most kMaxJsonDepth
// levels, at most kMaxJsonValues values) and says where it stopped. The writer escapes every
// character outside printable ASCII as \uXXXX, so what it writes is plain ASCII whatever the texts
// hold.
class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() = default;
    static JsonValue Bool(bool value);
    static JsonValue Integer(std::int64_t value);
    static JsonValue Text(std::string utf8);
    static JsonValue Array();
    static JsonValue Object();

    Type GetType() const { return m_type; }
    bool IsInteger() const { return m_type == Type::Number && m_integral; }
    bool AsBool() const { return m_bool; }
    std::int64_t AsInteger() const { return m_integer; }
    const std::string& AsText() const { return m_text; }
    const std::vector<JsonValue>& Items() const { return m_items; }
    const std::vector<Member>& Members() const { return m_members; }
    // The member's value, or nullptr.
    const JsonValue* Find(const std::string& key) const;

    // Builders; Add on an array, Set on an object (appends: keys are not looked up).
    JsonValue& Add(JsonValue value);
    JsonValue& Set(std::string key, JsonValue value);

private:
    friend class JsonReader;

    Type m_type = Type::Null;
    bool m_bool = false;
    bool m_integral = false;
    std::int64_t m_integer = 0;
    std::string m_text;
    std::vector<JsonValue> m_items;
    std::vector<Member> m_members;
};

struct JsonError {
    int line = 0;
    int column = 0;
    std::string message;

    // "line 3, column 7: expected ':'".
    std::string Text() const;
};

// The schema of every document pxcctl writes, and of the backups' records.
inline constexpr const char* kJsonSchema = "pxcctl/2";

inline constexpr int kMaxJsonDepth = 64;
// Far more than any setup or record holds, and few enough that a hostile file cannot make the
// values take more than a few tens of megabytes.
inline constexpr std::size_t kMaxJsonValues = 200000;

// One JSON value and nothing after it but white space. False with the error on failure.
bool ParseJson(const std::string& text, JsonValue* value, JsonError* error);

// Indented by two spaces, arrays and small objects of plain values on one line; ends with a
// line feed.
std::string WriteJson(const JsonValue& value);
